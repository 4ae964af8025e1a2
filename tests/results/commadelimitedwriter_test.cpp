/*
 * Checks CommaDelimitedWriter.saveCommaDelimited. It asks before replacing an existing file and
 * leaves the file unchanged on No. A new file is written without a question, with one pump pass
 * per row. A missing folder or a failure partway is reported once. Fake message answers are queued
 * in fakes.messages.answers, and FakeServices records every question shown.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/filesystem.h"
#include "results/commadelimitedwriter.h"
#include "results/failingtextfile.h"
#include "results/listviewtable.h"
#include "results/recordingreport.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
class CommaDelimitedWriterTest : public ::testing::Test
{
protected:
    FakeServices fakes;
    RecordingReport report;
    TempFolder folder;
    CommaDelimitedWriter writer{fakes.services, report};
    const ListviewTable threeRows{{"Results"}, {{"one"}, {"two"}, {"three"}}};
    const ListviewTable emptyList{{"Results"}, {}};
    // The ""s literal keeps the embedded NUL and 0xFF in the old contents.
    const std::string old = "old\r\nfile\x00\xFF"s;
};
} // namespace

TEST_F(CommaDelimitedWriterTest, AsksBeforeReplacingAnExistingFile)
{
    const std::string path = folder.write("out.txt", old);
    fakes.messages.answers = {IMessageBox::No};
    writer.saveCommaDelimited(threeRows, path);

    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, "Are you sure you wish to overwrite " + path + " ?");
    EXPECT_EQ(fakes.messages.shown[0].style, IMessageBox::YesNo);
    EXPECT_EQ(fakes.messages.shown[0].title, "Kestrand");
    EXPECT_EQ(TempFolder::read(path), old) << "No leaves the file byte for byte";
    // After No, not even one row was prepared.
    EXPECT_EQ(fakes.pump.passes, 0);

    fakes.messages.answers = {IMessageBox::Yes};
    writer.saveCommaDelimited(threeRows, path);
    // Every row but the last ends in "," before its CRLF, so three rows give
    // "one,\r\ntwo,\r\nthree\r\n".
    EXPECT_EQ(TempFolder::read(path), "one,\r\ntwo,\r\nthree\r\n");
    EXPECT_TRUE(report.reports.empty());
}

TEST_F(CommaDelimitedWriterTest, EmptyListEmptiesAFileTheUserAgreedToReplace)
{
    const std::string path = folder.write("out.txt", old);
    fakes.messages.answers = {IMessageBox::Yes};
    writer.saveCommaDelimited(emptyList, path);
    EXPECT_TRUE(FileSystem::fileExists(path));
    // Agreeing to replace the file with an empty list leaves an empty file, not a missing one.
    EXPECT_EQ(TempFolder::read(path), "");
}

TEST_F(CommaDelimitedWriterTest, NewFileIsWrittenWithoutAQuestionYieldingOncePerRow)
{
    const ListviewTable twoColumns({"A", "B"}, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
    writer.saveCommaDelimited(twoColumns, folder.file("new.txt"));
    EXPECT_TRUE(fakes.messages.shown.empty());
    // Three rows give three passes, one for each row and not one for each cell.
    EXPECT_EQ(fakes.pump.passes, 3);
}

TEST_F(CommaDelimitedWriterTest, MissingFolderIsReportedOnceAndCreatesNothing)
{
    const std::string path = folder.file("no such folder/out.txt");
    writer.saveCommaDelimited(ListviewTable({"A", "B"}, {{"1", "2"}}), path);

    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].location, "in Kestrand2021/08/31.SaveComma.SaveListviewAsCommaDelimToFile ");
    EXPECT_EQ(report.reports[0].line, 120);
    // rfind with position 0 is a starts-with check on the description.
    EXPECT_EQ(report.reports[0].description.rfind("Path not found", 0), 0u);
    EXPECT_FALSE(FileSystem::fileExists(path));
}

TEST_F(CommaDelimitedWriterTest, WriteFailingMidwayIsReportedOnceAndLeavesTheOldFile)
{
    const std::string path = folder.write("out.txt", old);
    int attempted = 0;
    writer.setFileFactory(FailingTextFile::failingAtLine(2, &attempted));
    writer.saveCommaDelimited(threeRows, path);

    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].line, 172);
    EXPECT_EQ(attempted, 2);
    EXPECT_EQ(TempFolder::read(path), old);
}
