/*
 * Checks SaveAlignedCommand from dialog to file. It covers the Save dialog settings, a cancel that
 * does nothing, and the busy pointer held only while writing. It also covers an overwrite question
 * asked before the pointer changes and rows written as they stood when the save began. Failures
 * are reported once: with the writer's location when the file cannot be made, and with the
 * command's location when the dialog fails.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/filesystem.h"
#include "results/recordingreport.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
class SaveAlignedCommandTest : public ::testing::Test
{
protected:
    SaveAlignedCommandTest()
    {
        results.setColumnCaption("Results");
        results.appendMany({"alpha", "beta", "gamma"});
    }

    FakeServices fakes;
    RecordingReport report;
    TempFolder folder;
    ResultList results;
    SaveAlignedCommand command{fakes.services, report, results, "in Kestrand2021/08/31.Form1.PushButton6_Click "};
    // "Results" sets the column width to 7, so "alpha" gets two spaces and "beta" three before
    // each tab.
    const std::string written = "Results\t\r\nalpha  \t\r\nbeta   \t\r\ngamma  \t\r\n";
    // The s suffix keeps the NUL byte; a plain literal would end the string before it.
    const std::string old = "old\r\nfile\x00\xFF"s;
};
} // namespace

TEST_F(SaveAlignedCommandTest, AsksForAPathWithTheSaveDialogSettings)
{
    // With no dialog result queued, the dialog is cancelled.
    command.run(); // cancelled

    ASSERT_EQ(fakes.fileDialog.opened.size(), 1u);
    EXPECT_FALSE(fakes.fileDialog.wasOpenDialog[0]);
    EXPECT_EQ(fakes.fileDialog.opened[0].title, "Save");
    EXPECT_EQ(fakes.fileDialog.opened[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_TRUE(fakes.pointer.history.empty()) << "a cancelled dialog writes nothing";
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(SaveAlignedCommandTest, NewPathIsWrittenAsReturnedUnderTheBusyPointer)
{
    const std::string path = folder.file("results"); // no extension is added
    fakes.fileDialog.results = {path};
    int modeWhileWriting = -1;
    // Captures the pointer mode from inside the save through the fake pump.
    fakes.pump.actions[1] = [&] { modeWhileWriting = fakes.pointer.mode; };
    command.run();

    EXPECT_TRUE(fakes.messages.shown.empty()) << "no question for a new file";
    EXPECT_EQ(TempFolder::read(path), written);
    EXPECT_EQ(modeWhileWriting, IMousePointer::Busy);
    EXPECT_EQ(fakes.pointer.history, (std::vector<int>{IMousePointer::Busy, IMousePointer::Arrow}));
}

TEST_F(SaveAlignedCommandTest, ExistingFileIsReplacedOnlyAfterYes)
{
    const std::string path = folder.write("out.txt", old);
    fakes.fileDialog.results = {path, path};
    // Each run takes the next path and answer, so the first run hears No and the second Yes.
    fakes.messages.answers = {IMessageBox::No, IMessageBox::Yes};

    command.run();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text, "Are you sure you wish to overwrite " + path + " ?");
    EXPECT_EQ(fakes.messages.shown[0].style, IMessageBox::YesNo);
    EXPECT_EQ(fakes.messages.shown[0].title, fakes.services.applicationTitle);
    EXPECT_EQ(TempFolder::read(path), old);
    // The question comes before any pointer change, unlike the comma command, whose question comes
    // under the busy pointer.
    EXPECT_TRUE(fakes.pointer.history.empty());

    command.run();
    EXPECT_EQ(TempFolder::read(path), written);
    EXPECT_TRUE(report.reports.empty());
}

TEST_F(SaveAlignedCommandTest, EmptyListStillWritesTheHeader)
{
    results.clear();
    const std::string path = folder.write("out.txt", old);
    fakes.fileDialog.results = {path};
    command.run();
    EXPECT_EQ(TempFolder::read(path), "Results\t\r\n");
}

TEST_F(SaveAlignedCommandTest, ClearingTheListDuringTheSaveWritesTheRowsAsTheyWere)
{
    const std::string path = folder.file("out.txt");
    fakes.fileDialog.results = {path};
    // The list is cleared and later given a new row while the save runs, yet the file holds the
    // three original rows.
    fakes.pump.actions[2] = [&] { results.clear(); };
    fakes.pump.actions[8] = [&] { results.append("late"); };
    command.run();

    EXPECT_TRUE(report.reports.empty());
    EXPECT_EQ(TempFolder::read(path), written);
}

TEST_F(SaveAlignedCommandTest, UncreatableFileIsReportedOnceAndThePointerComesBack)
{
    // "missing" is never created, so the file cannot be made.
    const std::string path = folder.file("missing/out.txt");
    fakes.fileDialog.results = {path};
    command.run();

    ASSERT_EQ(report.reports.size(), 1u);
    // The failure carries the writer's location, not the command's.
    EXPECT_EQ(report.reports[0].location, "in Kestrand2021/08/31.SaveList.SaveListviewProperlySpaced ");
    EXPECT_EQ(report.reports[0].line, 156);
    EXPECT_FALSE(FileSystem::fileExists(path));
    EXPECT_EQ(fakes.pointer.mode, IMousePointer::Arrow);
}

TEST_F(SaveAlignedCommandTest, FailingDialogIsReportedWithTheCommandsStatement)
{
    fakes.fileDialog.results = {"!fail"};
    command.run();
    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].location, "in Kestrand2021/08/31.Form1.PushButton6_Click ");
    EXPECT_EQ(report.reports[0].line, 112);
    EXPECT_TRUE(fakes.pointer.history.empty());
}
