#include "fakes/tempfolder.h"
#include "platform/backupplace.h"
#include "platform/scopedenvironment.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes target's backup where the policy says; returns its path, checked to be a new, empty, private file.
std::string backupOf(const std::string &target)
{
    std::string made;
    const int fd = BackupPlace::create(BackupPlace::folderFor(target), target, made);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    struct stat info
    {
    };
    EXPECT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::close(fd);
    return made;
}
} // namespace

TEST(BackupPlace, ABackupIsHiddenBesideAFileInAFolderThatCanBeWritten)
{
    TempFolder folder;
    const std::string target = folder.write("out.txt", "old");
    const std::string backup = backupOf(target);
    EXPECT_EQ(backup.substr(0, backup.size() - 8), folder.file(".out.txt.old-"));
}

// Where the target's folder cannot be written, the state folder's backups, made private if missing; where that
// cannot be had either, the temporary folder.
TEST(BackupPlaceUnprivileged, ABackupGoesToTheStateFolderElseTheTemporaryFolder)
{
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    TempFolder folder;
    const std::string target = folder.write("locked/out.txt", "old");
    ASSERT_EQ(::chmod(folder.file("locked").c_str(), 0555), 0);
    ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", folder.file("state"));
    environment.set("TMPDIR", folder.makeFolder("tmp"));

    const std::string ownBackup = backupOf(target);
    EXPECT_EQ(ownBackup.substr(0, ownBackup.size() - 8), folder.file("state/kestrand/backups/out.txt.old-"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.file("state/kestrand/backups").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    environment.set("XDG_STATE_HOME", folder.file("locked/state"));
    const std::string lastResort = backupOf(target);
    EXPECT_EQ(lastResort.substr(0, lastResort.size() - 8), folder.file("tmp/out.txt.old-"));

    ::chmod(folder.file("locked").c_str(), 0755);
}
