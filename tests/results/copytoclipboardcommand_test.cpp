/*
 * Checks CopyToClipboardCommand with fake services. A run copies a snapshot of the rows as CRLF
 * lines with trailing spaces dropped, then shows one OK-only confirmation. An empty list, or a
 * failure while the text is built, leaves the clipboard's earlier text. A failure is also reported
 * once, and the confirmation is still shown.
 */
#include "core/failure.h"
#include "fakes/fakeservices.h"
#include "results/copytoclipboardcommand.h"
#include "results/recordingreport.h"
#include "results/resultlist.h"

#include <gtest/gtest.h>

namespace {
// Compared byte for byte, including the two carriage returns between the sentences.
const std::string confirmation = "Results have been copied to the clipboard.\r\r"
                                 "Click a text area where you normally type and press Ctrl+V to paste the clipboard.";

class CopyToClipboardCommandTest : public ::testing::Test
{
protected:
    CopyToClipboardCommandTest() { results.setColumnCaption("Results"); }

    // ASSERT_EQ in a void helper ends only the helper, so the calling test goes on after a wrong
    // count.
    void expectConfirmedOnce() const
    {
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].text, confirmation);
        EXPECT_EQ(fakes.messages.shown[0].style, IMessageBox::OkOnly);
        EXPECT_EQ(fakes.messages.shown[0].title, fakes.services.applicationTitle);
    }

    FakeServices fakes;
    RecordingReport report;
    ResultList results;
    // Declared last because members are built in declaration order, and the command is given the
    // fakes, report and list declared above it.
    CopyToClipboardCommand command{fakes.services, report, results, "in Kestrand2021/08/31.Form1.PushButton8_Click "};
};
} // namespace

TEST_F(CopyToClipboardCommandTest, CopiesTheRowsAndSaysHowToPaste)
{
    // "first  " comes out as "first": trailing spaces are trimmed.
    results.appendMany({"first  ", "second"});
    command.run();
    EXPECT_EQ(fakes.clipboard.text, "first\r\nsecond\r\n");
    expectConfirmedOnce();
    EXPECT_TRUE(fakes.pointer.history.empty()) << "the copy leaves the pointer alone";
}

TEST_F(CopyToClipboardCommandTest, EmptyListKeepsTheClipboardButStillConfirms)
{
    command.run();
    EXPECT_EQ(fakes.clipboard.text, "previous");
    expectConfirmedOnce();
}

TEST_F(CopyToClipboardCommandTest, RowRemovedDuringTheCopyIsStillCopied)
{
    results.appendMany({"a", "b", "c"});
    // Removing row 3 mid-copy still leaves "c" in the text, so the copy works from the rows as
    // they were when it began.
    fakes.pump.actions[1] = [&] { results.removeAt(2); };
    command.run();
    EXPECT_EQ(fakes.clipboard.text, "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(report.reports.empty());
}

TEST_F(CopyToClipboardCommandTest, FailureWhileBuildingIsReportedAndStillConfirmed)
{
    results.append("row");
    fakes.pump.actions[1] = [] { throw Failure(Failure::OutOfMemory, "Out of memory"); };
    command.run();

    ASSERT_EQ(report.reports.size(), 1u);
    EXPECT_EQ(report.reports[0].location, "in Kestrand2021/08/31.Form1.PushButton8_Click ");
    EXPECT_EQ(report.reports[0].line, 106);
    EXPECT_EQ(fakes.clipboard.text, "previous") << "the clipboard is untouched when the text is not complete";
    expectConfirmedOnce();
}
