/*
 * Checks what kestrand-pick does with each kind of --output target: new, plain, hard-linked and
 * symlinked files, devices, a FIFO, folders, missing folders and names that are not UTF-8. Each
 * Target says how to make its path in a fresh work folder and what must hold afterwards. check
 * runs the tool once against it, then compares file type, inode, permission bits, link count,
 * contents, owner and the error message, and counts the work folder's entries to catch a leftover
 * temporary file. Later tests cap the file size the way a full disk would, and check ownership and
 * permissions depending on whether the effective user is the superuser.
 */
#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Outcome = PickProcess::Outcome;

struct stat statOf(const std::string &path)
{
    // The empty braces zero every field, so a failed stat records a test failure and returns zeros
    // rather than indeterminate values.
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

size_t entryCount(const std::string &folder)
{
    // directory_iterator skips "." and "..", so this is the number of real entries; check compares
    // it before and after a run.
    return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// The input line ends in CR LF, yet every successful target must hold the line with a bare line
// feed.
const std::string Picked = "only line\n";

// What one output target must end as.
struct Target
{
    const char *name;
    // Makes the target in the work folder and returns the --output argument.
    std::function<std::string(const TempFolder &work)> make;
    mode_t type = 0;         // what the path is afterwards, links followed; 0: nothing is there
    bool sameInode = false;  // written in place or into, rather than replaced by a rename
    mode_t permissions = 0;  // checked for regular files
    nlink_t links = 1;       // checked for regular files
    std::string contents;    // for regular files: what they hold afterwards
    uid_t owner = uid_t(-1); // checked unless -1
    // Empty: exit 0 and nothing on standard error. {output} stands for the --output argument, {work} for the
    // work folder.
    std::string message;
};

std::string expand(std::string message, const std::string &output, const std::string &work)
{
    // Only the first occurrence of each placeholder is replaced, which is all the messages below
    // use.
    for (const auto &[key, value] : {std::pair<std::string, std::string>{"{output}", output}, {"{work}", work}})
        if (const auto at = message.find(key); at != std::string::npos)
            message.replace(at, key.size(), value);
    return message;
}

// Runs the tool with one target as --output and checks what the target ends as, the tool's message, and that
// no file was left beside it. The input is one line; fileSizeLimit > 0 caps every file the tool writes, as a disk
// that fills up does.
void check(const Target &target, rlim_t fileSizeLimit = 0, const std::string &line = "only line")
{
    SCOPED_TRACE(target.name);
    TempFolder input;
    const std::string source = input.write("one.txt", line + "\r\n");
    TempFolder work;
    const std::string output = target.make(work);
    struct stat before
    {
    };
    // Whether the path existed decides two later checks: the inode is compared only for existing
    // paths, and only a path that did not exist may add an entry to the work folder.
    const bool existed = ::stat(output.c_str(), &before) == 0;
    const size_t entriesBefore = entryCount(work.path());

    std::string fromFifo;
    std::thread reader;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader thread must already
    // be waiting before the tool runs.
    if (existed && S_ISFIFO(before.st_mode)) {
        reader = std::thread([&] {
            const int fd = ::open(output.c_str(), O_RDONLY);
            char block[4096];
            for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
                fromFifo.append(block, size_t(got));
            ::close(fd);
        });
    }
    const Outcome outcome = PickProcess::run({"--output", output, source}, {.fileSizeLimit = fileSizeLimit});
    if (reader.joinable()) {
        // Lets the reader go should the tool never have opened the FIFO.
        const int release = ::open(output.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0)
            ::close(release);
        reader.join();
    }

    if (target.message.empty()) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    } else {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, "kestrand-pick: " + expand(target.message, output, work.path()) + "\n");
    }
    // A replacement made by rename must leave the count unchanged, since the temporary name is
    // gone afterwards; only a new path created successfully adds exactly one entry.
    const bool made = !existed && target.message.empty();
    EXPECT_EQ(entryCount(work.path()), entriesBefore + (made ? 1 : 0)) << "no temporary file is left";
    // Type 0 means the path must not exist after the run, so none of the stat checks below apply.
    if (target.type == 0) {
        EXPECT_NE(::access(output.c_str(), F_OK), 0) << "nothing is made";
        return;
    }
    const struct stat after = statOf(output);
    EXPECT_EQ(after.st_mode & S_IFMT, target.type);
    if (existed)
        EXPECT_EQ(after.st_ino == before.st_ino, target.sameInode);
    if (S_ISFIFO(after.st_mode))
        EXPECT_EQ(fromFifo, Picked);
    if (S_ISREG(after.st_mode)) {
        EXPECT_EQ(after.st_mode & 07777, target.permissions);
        EXPECT_EQ(after.st_nlink, target.links);
        EXPECT_EQ(TempFolder::read(output), target.contents);
    }
    if (target.owner != uid_t(-1))
        EXPECT_EQ(after.st_uid, target.owner);
}

mode_t creationMode()
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
    // umask of 022 a new file is expected at 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string regularFile(const TempFolder &work, mode_t mode)
{
    // Every existing-file target starts as out.txt holding "the old text", so contents still equal
    // to it show the file was left untouched.
    const std::string path = work.write("out.txt", "the old text");
    ::chmod(path.c_str(), mode);
    return path;
}

} // namespace

TEST(OutputTargets, EachTargetEndsAsItsKindRequires)
{
    // check gives each target its own input and work folders, so no target sees files made by
    // another.
    const Target targets[] = {
        {.name = "new file",
         .make = [](const TempFolder &work) { return work.file("new.txt"); },
         .type = S_IFREG,
         .permissions = creationMode(),
         .contents = Picked},
        {.name = "regular file: replaced, permission bits kept",
         .make = [](const TempFolder &work) { return regularFile(work, 0640); },
         .type = S_IFREG,
         .permissions = 0640,
         .contents = Picked},
        {.name = "hard-linked file: written in place, so the other name shows the new text too",
         .make =
             [](const TempFolder &work) {
                 const std::string path = regularFile(work, 0604);
                 // The second name makes the link count 2; replacing the file by rename would
                 // leave that name on the old text, so the tool must write in place.
                 std::filesystem::create_hard_link(path, work.file("other name.txt"));
                 return path;
             },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0604,
         .links = 2,
         .contents = Picked},
        {.name = "symbolic link to a regular file: the link stays, the file it names is replaced",
         .make =
             [](const TempFolder &work) {
                 regularFile(work, 0600);
                 // The link target is relative, so it resolves to out.txt in the same work folder;
                 // stat follows the link, so the type, mode and contents checked are those of
                 // out.txt.
                 std::filesystem::create_symlink("out.txt", work.file("link"));
                 return work.file("link");
             },
         .type = S_IFREG,
         .permissions = 0600,
         .contents = Picked},
        {.name = "character device: written into",
         .make = [](const TempFolder &) { return std::string("/dev/null"); },
         .type = S_IFCHR,
         .sameInode = true},
        {.name = "FIFO with a reader: written into",
         .make =
             [](const TempFolder &work) {
                 ::mkfifo(work.file("fifo").c_str(), 0600);
                 // The FIFO exists before the run, so it adds no entry, and its inode must stay
                 // the same.
                 return work.file("fifo");
             },
         .type = S_IFIFO,
         .sameInode = true},
        {.name = "device that is full: the system's reason, the device kept",
         .make = [](const TempFolder &) { return std::string("/dev/full"); },
         .type = S_IFCHR,
         .sameInode = true,
         .message = "{output}: No space left on device"},
        {.name = "folder",
         .make = [](const TempFolder &work) { return work.makeFolder("folder"); },
         .type = S_IFDIR,
         .sameInode = true,
         .message = "{output}: Is a directory"},
        {.name = "missing folder",
         .make = [](const TempFolder &work) { return work.file("no such folder/out.txt"); },
         .message = "{output}: No such file or directory"},
        {.name = "name that is not UTF-8: a file of exactly those bytes",
         .make = [](const TempFolder &work) { return work.file("caf\xe9 \xff.txt"); },
         .type = S_IFREG,
         .permissions = creationMode(),
         .contents = Picked},
        {.name = "missing folder whose name is not UTF-8: its bytes spelled out",
         .make = [](const TempFolder &work) { return work.file("gone\xff/out.txt"); },
         .message = "{work}/gone\\xff/out.txt: No such file or directory"},
    };
    for (const Target &target : targets)
        check(target);
}

TEST(OutputTargets, AFileSystemThatFillsUpKeepsTheOldFileAndSaysWhy)
{
    // Both targets expect the same inode and the old text, so the file that existed is kept as it
    // was even after the write runs out of room; the 100000-byte line is far beyond the 4096-byte
    // cap.
    const Target targets[] = {
        {.name = "file size limit reached",
         .make = [](const TempFolder &work) { return regularFile(work, 0644); },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0644,
         .contents = "the old text",
         .message = "{output}: File too large"},
        {.name = "file size limit reached by a hard-linked file, which is written in place",
         .make =
             [](const TempFolder &work) {
                 const std::string path = regularFile(work, 0644);
                 std::filesystem::create_hard_link(path, work.file("other name.txt"));
                 return path;
             },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0644,
         .links = 2,
         .contents = "the old text",
         .message = "{output}: File too large"},
    };
    // Room for the message on standard error, not for the line.
    for (const Target &target : targets)
        check(target, 4096, std::string(100000, 'x'));
}

TEST(OutputTargets, TheSuperuserKeepsAnotherUsersFileTheirsAndAReadOnlyFileReadOnly)
{
    // chown to another user and writing a 0444 file both need the superuser, so other users skip
    // this test rather than fail it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can write these files";
    const Target targets[] = {
        {.name = "another user's file: written in place, owner kept",
         .make =
             [](const TempFolder &work) {
                 const std::string path = regularFile(work, 0664);
                 // A failed chown is recorded inside the lambda, and the owner is then checked
                 // against the same id 65534.
                 EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
                 return path;
             },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0664,
         .contents = Picked,
         .owner = 65534},
        {.name = "read-only file: replaced, still read-only",
         .make = [](const TempFolder &work) { return regularFile(work, 0444); },
         .type = S_IFREG,
         .permissions = 0444,
         .contents = Picked,
         .owner = 0},
    };
    for (const Target &target : targets)
        check(target);
}

TEST(OutputTargetsUnprivileged, PermissionsDecideBetweenWritingInPlaceAndRefusing)
{
    // Under the superuser every permission here would be granted, so running as root fails the
    // test rather than skipping it.
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    const Target targets[] = {
        {.name = "file in a folder that cannot be written: written in place",
         .make =
             [](const TempFolder &work) {
                 // The folder is made read-only after the file is written, so no temporary file
                 // can be created beside it and the entry count must stay the same.
                 const std::string path = regularFile(work, 0640);
                 ::chmod(work.path().c_str(), 0555);
                 return path;
             },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0640,
         .contents = Picked},
        {.name = "read-only file: refused, kept",
         .make = [](const TempFolder &work) { return regularFile(work, 0444); },
         .type = S_IFREG,
         .sameInode = true,
         .permissions = 0444,
         .contents = "the old text",
         .message = "{output}: Permission denied"},
        {.name = "new file in a folder that cannot be written: refused",
         .make =
             [](const TempFolder &work) {
                 ::chmod(work.path().c_str(), 0555);
                 // With no write permission on the folder the file cannot be created at all, so
                 // the target has type 0 and only the message is checked.
                 return work.file("new.txt");
             },
         .message = "{output}: Permission denied"},
    };
    for (const Target &target : targets)
        check(target);
}
