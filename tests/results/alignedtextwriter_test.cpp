/*
 * Checks AlignedTextWriter.saveAlignedText. It counts event-pump passes, replaces a file without
 * asking, and handles a missing folder and a write that fails partway. Each failure is checked for
 * one report, the reported statement number, and an old file left unchanged. FailingTextFile,
 * installed with setFileFactory, makes a chosen line fail and counts the lines tried.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/filesystem.h"
#include "results/alignedtextwriter.h"
#include "results/failingtextfile.h"
#include "results/listviewtable.h"
#include "results/recordingreport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
class AlignedTextWriterTest : public ::testing::Test
{
protected:
    // Lists the names in the temporary folder, to prove that no extra file was left.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    FakeServices fakes;
    RecordingReport report;
    TempFolder folder;
    // fakes and report are declared before writer, which is built from both of them.
    AlignedTextWriter writer{fakes.services, report};
    const ListviewTable threeRows{{"Results"}, {{"one"}, {"two"}, {"three"}}};
};
} // namespace

TEST_F(AlignedTextWriterTest, YieldsOncePerCellInEveryPass)
{
    const ListviewTable table({"A", "B"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
    writer.saveAlignedText(table, folder.file("out.txt"));
    // Widths: 2 columns x 3 rows; header: 2 cells; rows: 3 rows plus 3 x 2 cells.
    EXPECT_EQ(fakes.pump.passes, 6 + 2 + 3 + 6);
}

TEST_F(AlignedTextWriterTest, ReplacesAnExistingFileWithoutAsking)
{
    const std::string path = folder.write("out.txt", "old contents that are longer than the new ones\r\n");
    writer.saveAlignedText(threeRows, path);
    EXPECT_EQ(TempFolder::read(path), AlignedTextWriter::render(threeRows));
    // No message was shown, so no overwrite question was asked.
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(AlignedTextWriterTest, MissingFolderIsReportedOnceAndCreatesNothing)
{
    const std::string path = folder.file("no such folder/out.txt");
    writer.saveAlignedText(threeRows, path);

    ASSERT_EQ(report.reports.size(), 1u);
    // The report carries a fixed location text and statement number for this failure.
    EXPECT_EQ(report.reports[0].location, "in Kestrand2021/08/31.SaveList.SaveListviewProperlySpaced ");
    EXPECT_EQ(report.reports[0].line, 156);
    EXPECT_FALSE(FileSystem::fileExists(path));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(AlignedTextWriterTest, WriteFailingMidwayIsReportedOnceAndLeavesTheOldFile)
{
    struct Case
    {
        const char *name;
        int failingLine;
        int statement;
    };
    for (const Case &failure : {Case{"header line", 1, 170}, Case{"second row", 3, 222}}) {
        SCOPED_TRACE(failure.name);
        // The ""s literal keeps the NUL and 0xFF bytes, so the check on the old file is byte for
        // byte.
        const std::string old = "old\r\nfile\x00\xFF\r\n"s;
        const std::string path = folder.write("out.txt", old);
        RecordingReport failures;
        AlignedTextWriter failing(fakes.services, failures);
        int attempted = 0;
        failing.setFileFactory(FailingTextFile::failingAtLine(failure.failingLine, &attempted));

        failing.saveAlignedText(threeRows, path);

        ASSERT_EQ(failures.reports.size(), 1u);
        EXPECT_EQ(failures.reports[0].line, failure.statement);
        EXPECT_EQ(attempted, failure.failingLine) << "no line is tried after the failed one";
        EXPECT_EQ(TempFolder::read(path), old);
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"out.txt"}) << "no temporary file is left behind";
    }
}
