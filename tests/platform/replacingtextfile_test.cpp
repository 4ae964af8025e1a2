/*
 * Tests ReplacingTextFile, which saves text so that the old file survives until commit succeeds. A
 * save writes into a temporary file beside the target and replaces the target on commit. Where a
 * rename would lose something, the file is written in place instead: a hard link, a fifo, a
 * device, or a folder that cannot be written. save drives the create, writeLine and commit order
 * and turns a Failure into its description. entryCount checks that no temporary file is left
 * behind.
 */
#include "core/failure.h"
#include "fakes/fakeservices.h"
#include "fakes/filesizelimit.h"
#include "fakes/tempfolder.h"
#include "platform/replacingtextfile.h"
#include "results/alignedtextwriter.h"
#include "results/listviewtable.h"
#include "results/recordingreport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

size_t entryCount(const std::string &folder)
{
    // Counts every entry in the folder, hidden ones included, so a leftover temporary file with a
    // dot name would show.
    return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}
struct stat statOf(const std::string &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Saves "new" through a ReplacingTextFile; the failure's description, or empty.
std::string save(const std::string &path)
{
    try {
        ReplacingTextFile file(path);
        file.create();
        file.writeLine("new");
        file.commit();
    } catch (const Failure &failure) {
        // Success returns the empty string, so a test can compare the result with "" or with the
        // exact failure text.
        return failure.description();
    }
    return "";
}
} // namespace

TEST(ReplacingTextFile, OldFileStaysUntilCommitAndUncommittedLinesVanish)
{
    TempFolder folder;
    const std::string path = folder.write("out.txt", "old");
    {
        ReplacingTextFile file(path);
        file.create();
        file.writeLine("new");
        // Before commit, written lines go only to the temporary file.
        EXPECT_EQ(TempFolder::read(path), "old");
    }
    EXPECT_EQ(TempFolder::read(path), "old");
    // Destroying an uncommitted file removes its temporary file, so only the original is left.
    EXPECT_EQ(entryCount(folder.path()), 1u);

    ReplacingTextFile file(path);
    file.create();
    file.writeLine("new");
    file.commit();
    // Each line is written with a CRLF ending.
    EXPECT_EQ(TempFolder::read(path), "new\r\n");
}

TEST(ReplacingTextFile, DiskFillingUpDuringASaveIsReportedOnceAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.write("out.txt", "old contents");
    std::vector<std::vector<std::string>> rows(20000, {"a row of some length"});
    const ListviewTable table({"Results"}, rows);
    FakeServices fakes;
    RecordingReport report;
    {
        // Limits file size for the scope, so that 20000 rows of about 20 bytes each cannot fit in
        // 64 KiB and the write fails partway.
        FileSizeLimit limit(64 * 1024);
        AlignedTextWriter(fakes.services, report).saveAlignedText(table, path);
    }
    // The failure must be reported once, not once per failed write.
    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].line, 222) << report.reports[0].description;
    EXPECT_EQ(TempFolder::read(path), "old contents");
    EXPECT_EQ(entryCount(folder.path()), 1u) << "the partial temporary file is removed";
}

TEST(ReplacingTextFile, KeepsWhatARenameWouldLose)
{
    struct Case
    {
        const char *name;
        std::function<std::string(const TempFolder &)> make; // returns the path saved to
        bool sameInode;
        nlink_t links;
        mode_t permissions;
    };
    const Case cases[] = {
        {"lone file: replaced, permission bits kept",
         [](const TempFolder &folder) {
             const std::string path = folder.write("out.txt", "old");
             ::chmod(path.c_str(), 0620);
             return path;
         },
         false, 1, 0620},
        {"hard-linked file: written in place",
         [](const TempFolder &folder) {
             // The longer old text checks that writing in place also truncates, since the file
             // must read exactly "new\r\n" afterwards.
             const std::string path = folder.write("out.txt", "old and longer");
             ::chmod(path.c_str(), 0640);
             std::filesystem::create_hard_link(path, folder.file("second name.txt"));
             return path;
         },
         true, 2, 0640},
        {"symbolic link: the file it names is replaced",
         [](const TempFolder &folder) {
             const std::string path = folder.write("out.txt", "old");
             ::chmod(path.c_str(), 0600);
             std::filesystem::create_symlink("out.txt", folder.file("link"));
             return folder.file("link");
         },
         false, 1, 0600},
    };
    for (const Case &c : cases) {
        TempFolder folder;
        const std::string path = c.make(folder);
        const struct stat before = statOf(path);
        const size_t entries = entryCount(folder.path());
        EXPECT_EQ(save(path), "") << c.name;
        const struct stat after = statOf(path);
        // A replaced file gets a new inode. Only a hard-linked file keeps its inode, so its second
        // name sees the new text as well.
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameInode) << c.name;
        EXPECT_EQ(after.st_nlink, c.links) << c.name;
        // Permission bits, including the special bits, must match what the old file had.
        EXPECT_EQ(after.st_mode & 07777, c.permissions) << c.name;
        // For the link case this reads the link's target, which must be the file that was
        // replaced, while the link itself stays.
        EXPECT_EQ(TempFolder::read(folder.file("out.txt")), "new\r\n") << c.name;
        EXPECT_EQ(entryCount(folder.path()), entries) << c.name;
    }
}

TEST(ReplacingTextFile, WritesIntoAFifoAndNeverReplacesIt)
{
    TempFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // A fifo blocks its writer until a reader opens it, so the reader runs on its own thread and
    // reads until the writer closes.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char block[256];
        for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
            received.append(block, size_t(got));
        ::close(fd);
    });
    const std::string failure = save(fifo);
    const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); // frees the reader had nothing opened it
    if (release >= 0)
        ::close(release);
    reader.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(received, "new\r\n");
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    // Nothing was created beside the fifo, so the save never replaced it with a regular file.
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(ReplacingTextFile, ADeviceOrFolderGivesTheSystemsReason)
{
    // Writing to /dev/null succeeds, and the device stays a character device rather than being
    // replaced by a file.
    EXPECT_EQ(save("/dev/null"), "");
    EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
    // The message joins the kind of failure, the system's error text and the path.
    EXPECT_EQ(save("/dev/full"), "Path/File access error: No space left on device: /dev/full");
    EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));
    TempFolder folder;
    EXPECT_EQ(save(folder.path()), "Path/File access error: Is a directory: " + folder.path());
    // A missing parent folder is reported as the path not being found, not as an access error.
    EXPECT_EQ(save(folder.file("missing/out.txt")), "Path not found: " + folder.file("missing/out.txt"));
}

TEST(ReplacingTextFileUnprivileged, AFolderThatCannotBeWrittenKeepsTheFileWrittenInPlaceOrRefused)
{
    // Root ignores permission bits, so these checks are only meaningful for an ordinary user.
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    TempFolder folder;
    const std::string writable = folder.write("writable.txt", "old text");
    const std::string readOnly = folder.write("read-only.txt", "old text");
    ::chmod(readOnly.c_str(), 0444);
    const ino_t inode = statOf(writable).st_ino;
    ::chmod(folder.path().c_str(), 0555);

    EXPECT_EQ(save(writable), "");
    EXPECT_EQ(TempFolder::read(writable), "new\r\n");
    // Same inode as before, so the writable file was written in place and not replaced.
    EXPECT_EQ(statOf(writable).st_ino, inode);
    EXPECT_EQ(save(readOnly), "Permission denied: " + readOnly);
    EXPECT_EQ(TempFolder::read(readOnly), "old text");
    EXPECT_EQ(save(folder.file("new.txt")), "Permission denied: " + folder.file("new.txt"));
    // Only the two original files remain: nothing was created and nothing was left behind.
    EXPECT_EQ(entryCount(folder.path()), 2u);
}
