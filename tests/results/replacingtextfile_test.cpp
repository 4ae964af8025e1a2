/*
 * Checks that ReplacingTextFile keeps the old file until commit and drops uncommitted lines. It
 * also checks that a save by AlignedTextWriter stopped by a file-size cap is reported once, keeps
 * the old bytes and removes its temporary file. FileSizeLimit holds the cap for its own lifetime.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/failure.h"
#include "results/alignedtextwriter.h"
#include "results/listviewtable.h"
#include "results/recordingreport.h"
#include "results/replacingtextfile.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
// Caps the size of any file this process writes, so a write fails partway as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored first, so passing the cap makes the write fail with an error instead
        // of ending the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit again.
        rlimit capped = m_old;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

size_t entryCount(const std::string &folder)
{
    return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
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
        EXPECT_EQ(TempFolder::read(path), "old");
    }
    EXPECT_EQ(TempFolder::read(path), "old");
    // One entry means no temporary file is left beside the target.
    EXPECT_EQ(entryCount(folder.path()), 1u);

    ReplacingTextFile file(path);
    file.create();
    file.writeLine("new");
    file.commit();
    EXPECT_EQ(TempFolder::read(path), "new\r\n");
}

TEST(ReplacingTextFile, DiskFillingUpDuringASaveIsReportedOnceAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.write("out.txt", "old contents");
    // 20000 aligned lines of 23 bytes each ("a row of some length" plus tab and CRLF) make about
    // 460000 bytes, far past the 64 KiB cap.
    std::vector<std::vector<std::string>> rows(20000, {"a row of some length"});
    const ListviewTable table({"Results"}, rows);
    FakeServices fakes;
    RecordingReport report;
    {
        FileSizeLimit limit(64 * 1024);
        AlignedTextWriter(fakes.services, report).saveListviewProperlySpaced(table, path);
    }
    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].line, 222) << report.reports[0].description;
    EXPECT_EQ(TempFolder::read(path), "old contents");
    EXPECT_EQ(entryCount(folder.path()), 1u) << "the partial temporary file is removed";
}
