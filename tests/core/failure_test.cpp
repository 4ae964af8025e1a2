/*
 * Checks that Failure::fromErrno maps each errno value to a Failure number. It also checks the
 * description, which joins the category, the system's reason and the path with colon-space.
 */
#include "core/failure.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(Failure, SaysItsDescriptionOnceWithTheSystemsReason)
{
    struct Case
    {
        const char *name;
        int err;
        int number;
        std::string description;
    };
    const Case cases[] = {
        {"permission denied", EACCES, Failure::PermissionDenied, "Permission denied: unread.txt"},
        {"read-only file system", EROFS, Failure::PermissionDenied,
         "Permission denied: Read-only file system: unread.txt"},
        {"folder", EISDIR, Failure::PathFileAccessError, "Path/File access error: Is a directory: unread.txt"},
        {"full disk", ENOSPC, Failure::PathFileAccessError,
         "Path/File access error: No space left on device: unread.txt"},
        {"missing file", ENOENT, Failure::FileNotFound, "File not found: No such file or directory: unread.txt"},
        {"not a folder on the path", ENOTDIR, Failure::PathNotFound, "Path not found: Not a directory: unread.txt"},
    };
    for (const Case &c : cases) {
        const Failure failure = Failure::fromErrno(c.err, "unread.txt");
        EXPECT_EQ(failure.number(), c.number) << c.name;
        EXPECT_EQ(failure.description(), c.description) << c.name;
    }
}
