/*
 * Checks SaveCommaCommand. It covers the same Save dialog settings as the aligned save, and an
 * overwrite question shown under the busy pointer, with the pointer restored after either answer.
 * It also checks that rows are written as they stood when the save began, and that one report is
 * made when the file cannot be created.
 */
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "results/recordingreport.h"
#include "results/resultlist.h"
#include "results/savecommacommand.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
class SaveCommaCommandTest : public ::testing::Test
{
protected:
    SaveCommaCommandTest()
    {
        results.setColumnCaption("Results");
        results.appendMany({"alpha", "beta", "gamma"});
    }

    FakeServices fakes;
    RecordingReport report;
    TempFolder folder;
    ResultList results;
    SaveCommaCommand command{fakes.services, report, results, "in Kestrand2021/08/31.Form1.PushButton2_Click "};
    const std::string old = "old\r\nfile\x00\xFF"s;
};
} // namespace

TEST_F(SaveCommaCommandTest, AsksForAPathWithTheSaveDialogSettings)
{
    command.run(); // cancelled

    ASSERT_EQ(fakes.fileDialog.opened.size(), 1u);
    EXPECT_FALSE(fakes.fileDialog.wasOpenDialog[0]);
    EXPECT_EQ(fakes.fileDialog.opened[0].title, "Save");
    EXPECT_EQ(fakes.fileDialog.opened[0].filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    EXPECT_TRUE(fakes.pointer.history.empty());
}

TEST_F(SaveCommaCommandTest, OverwriteQuestionComesUnderTheBusyPointer)
{
    // The file already exists, so both runs ask before replacing it.
    const std::string path = folder.write("out.txt", old);
    fakes.fileDialog.results = {path, path};
    fakes.messages.answers = {IMessageBox::No, IMessageBox::Yes};
    std::vector<int> modesAtQuestion;
    // Records the pointer mode each time a question is shown.
    fakes.messages.onShow = [&](const FakeMessageBox::Shown &) { modesAtQuestion.push_back(fakes.pointer.mode); };

    command.run();
    EXPECT_EQ(TempFolder::read(path), old) << "No leaves the file byte for byte";
    EXPECT_EQ(fakes.pointer.mode, IMousePointer::Arrow);

    command.run();
    // With one column, every row but the last ends with a comma, and no header line is written.
    EXPECT_EQ(TempFolder::read(path), "alpha,\r\nbeta,\r\ngamma\r\n");
    EXPECT_EQ(modesAtQuestion, (std::vector<int>{IMousePointer::Busy, IMousePointer::Busy}));
    // One Busy and Arrow pair per run, including the run answered No.
    EXPECT_EQ(fakes.pointer.history,
              (std::vector<int>{IMousePointer::Busy, IMousePointer::Arrow, IMousePointer::Busy, IMousePointer::Arrow}));
    EXPECT_TRUE(report.reports.empty());
}

TEST_F(SaveCommaCommandTest, ClearingTheListDuringTheSaveWritesTheRowsAsTheyWere)
{
    const std::string path = folder.file("out.txt");
    fakes.fileDialog.results = {path};
    // Cleared during the save; the file still holds all three rows.
    fakes.pump.actions[1] = [&] { results.clear(); };
    command.run();

    EXPECT_TRUE(report.reports.empty());
    EXPECT_EQ(TempFolder::read(path), "alpha,\r\nbeta,\r\ngamma\r\n");
}

TEST_F(SaveCommaCommandTest, UncreatableFileIsReportedOnceAndThePointerComesBack)
{
    fakes.fileDialog.results = {folder.file("missing/out.txt")};
    command.run();

    ASSERT_EQ(report.reports.size(), 1u);
    // Only the statement number is checked here, not the location.
    EXPECT_EQ(report.reports[0].line, 120);
    EXPECT_EQ(fakes.pointer.mode, IMousePointer::Arrow);
}
