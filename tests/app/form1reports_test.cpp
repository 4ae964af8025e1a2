/*
 * Checks how a TestForm1 reports failures through the fake message box. It covers the
 * samples-folder flow when the desktop cannot open a folder, settings writes that the store
 * refuses during clicks and value changes, a folder walk that fails on its first pump step, and a
 * run broken off by a report that fails. Reports are checked by title and by the start of their
 * text, which names the failure, the procedure and a statement number. The fixture builds the form
 * with a TempFolder as the program folder, so the sample paths are known.
 */
#include "app/form1harness.h"
#include "core/failure.h"
#include "fakes/tempfolder.h"
#include "filelist/samplefiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {
// program is declared before fakes and form, so its path exists when form is built from it.
class Form1Reports : public ::testing::Test
{
protected:
    Form1Reports() : form(fakes, program.path()) { form.formLoad(); }

    TempFolder program;
    FakeServices fakes;
    TestForm1 form;
};

TEST_F(Form1Reports, ASamplesFolderNoFileManagerCouldOpenIsToldWithWhereItIs)
{
    // With opens false the fake desktop still records the folder but reports that it could not
    // open it, so a second message follows the yes/no question.
    fakes.desktop.opens = false;
    form.controls().loadSamplesButton()->click(); // "Yes" to the question
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    EXPECT_EQ(fakes.messages.shown[0].text, SampleFiles::openFolderQuestion());
    EXPECT_EQ(fakes.messages.shown[1].text, SampleFiles::folderNotOpenedMessage(program.path() + "/Samples"));
    EXPECT_EQ(fakes.messages.shown[1].style, IMessageBox::Exclamation);
    EXPECT_EQ(fakes.messages.shown[1].title, fakes.services.applicationTitle);
    // The folder passed to the desktop ends with a slash, while the message names it without one.
    EXPECT_EQ(fakes.desktop.opened, (std::vector<std::string>{program.path() + "/Samples/"}));
}

TEST_F(Form1Reports, AnOpenedSamplesFolderNeedsNoWord)
{
    // With the desktop left at its default, the question is the only message and the folder is
    // opened once.
    form.controls().loadSamplesButton()->click();
    EXPECT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.desktop.opened.size(), 1u);
}

struct RefusedClick
{
    const char *control;
    const char *expectedStart;
};

TEST_F(Form1Reports, ASettingTheStoreRefusesIsReportedAtTheClicksNumberedStatement)
{
    // The word mode last: it takes the deal's box away.
    const RefusedClick table[] = {
        {"NoRepeat", "Permission denied\r\nin Kestrand2021/08/31.Form1.NoRepeat_Click at line 100\r\r"},
        {"SkipEmpty", "Permission denied\r\nin Kestrand2021/08/31.Form1.SkipEmpty_Click at line 100\r\r"},
        {"Option3", "Permission denied\r\nin Kestrand2021/08/31.Form1.Option3_Click at line 100\r\r"},
    };
    // With every write refused, each click must show exactly one Application Error whose text
    // begins with the failure, the handler's name and statement 100; messages are cleared for each
    // row, so each count belongs to that click alone.
    fakes.settings.refuseWrites = true;
    for (const RefusedClick &row : table) {
        fakes.messages.shown.clear();
        // Controls are looked up by object name, so the table's names must match the objectName of
        // the buttons.
        auto *control = form.findChild<QAbstractButton *>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr) << row.control;
        control->click();
        ASSERT_EQ(fakes.messages.shown.size(), 1u) << row.control;
        EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
        EXPECT_EQ(fakes.messages.shown[0].text.rfind(row.expectedStart, 0), 0u) << fakes.messages.shown[0].text;
    }
    // The refused write does not undo the choice: the word option stays checked, and that leaves
    // the no-repeat box disabled.
    EXPECT_TRUE(form.controls().wordFromEachFileOption()->isChecked()) << "the window goes on with the choice";
    EXPECT_FALSE(form.controls().noRepeatBox()->isEnabled()) << "a word mode offers no deal, stored or not";
}

struct EscapingFailure
{
    const char *procedure;
    std::function<void(TestForm1 &)> act;
    const char *expectedStart;
};

TEST_F(Form1Reports, AFailureEscapingAHandlerIsReportedAtItsOwnProceduresStatementNeverAtLineZero)
{
    // The store refuses the write these controls make at once, a failure their handlers leave to the window.
    const EscapingFailure table[] = {
        {"Picks", [](TestForm1 &form) { form.pickControls().countBox()->setValue(7); },
         "Permission denied\r\nin Kestrand2021/08/31.Form1.Picks_Change at line 100\r\r"},
        {"WithRepeats", [](TestForm1 &form) { form.pickControls().repeatBox()->click(); },
         "Permission denied\r\nin Kestrand2021/08/31.Form1.WithRepeats_Click at line 100\r\r"},
        {"ShowSource", [](TestForm1 &form) { form.pickControls().sourceBox()->click(); },
         "Permission denied\r\nin Kestrand2021/08/31.Form1.ShowSource_Click at line 100\r\r"},
    };
    fakes.settings.refuseWrites = true;
    for (const EscapingFailure &row : table) {
        SCOPED_TRACE(row.procedure);
        fakes.messages.shown.clear();
        // Each act makes one write at once; the failure escapes the handler and the window reports
        // it once, naming the handler's own procedure.
        row.act(form);
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
        EXPECT_EQ(fakes.messages.shown[0].text.rfind(row.expectedStart, 0), 0u) << fakes.messages.shown[0].text;
    }
    // The store works again: the next change is stored and says nothing.
    fakes.settings.refuseWrites = false;
    fakes.messages.shown.clear();
    // Setting 9 after the refusals end shows that the earlier failures left no state behind that
    // would cause another message.
    form.pickControls().countBox()->setValue(9);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(Form1Reports, AFolderWalkThatFailsBeforeItsFirstListingIsReportedAtTheWalksOwnPlace)
{
    // The dropped folder holds a subfolder, so the walk has a level below it to list.
    TempFolder dropped;
    dropped.write("sub/inner.txt", "x");
    // The walk's first pass, before the dropped folder is entered, fails.
    fakes.pump.actions[1] = [] { throw Failure(Failure::OutOfMemory, "Out of memory"); };
    form.dropPaths({dropped.path()});
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].title, "Application Error");
    EXPECT_EQ(fakes.messages.shown[0].text.rfind(
                  "Out of memory\r\nin DorvinTitle2021/08/31.AddFolder.GetSubDirectories2016 at line 114\r\r", 0),
              0u)
        << fakes.messages.shown[0].text;
}

TEST_F(Form1Reports, ARunBrokenOffByAFailureIsReportedAndTheNextStartRuns)
{
    // missing is a path in program that is never written, so reading it fails and the window shows
    // a report for it.
    const std::string missing = program.file("missing.txt");
    const std::string present = program.write("present.txt", "only line\n");
    form.fileList().append(missing);
    // Showing the report of the missing file fails itself, which breaks the run off.
    bool failed = false;
    // onShow throws only for the first message, the report about the missing file, so the
    // Application Error that follows can itself be shown.
    fakes.messages.onShow = [&](const FakeMessageBox::Shown &) {
        if (!failed) {
            failed = true;
            throw Failure(Failure::OutOfMemory, "Out of memory");
        }
    };
    form.controls().startButton()->click();
    ASSERT_EQ(fakes.messages.shown.size(), 2u);
    // Reported at the statement whose report failed: reading the first file, in the first mode.
    EXPECT_EQ(fakes.messages.shown[1].text.rfind(
                  "Out of memory\r\nin Kestrand2021/08/31.Form1.PushButton7_Click at line 118\r\r", 0),
              0u)
        << fakes.messages.shown[1].text;
    EXPECT_EQ(form.pointerMode(), IMousePointer::Default) << "no busy pointer is left behind";

    // The next run uses a readable file; it must finish with the one row and add no message, so
    // shown stays at two.
    form.fileList().clear();
    form.fileList().append(present);
    form.controls().startButton()->click();
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"only line"}));
    EXPECT_EQ(fakes.messages.shown.size(), 2u);
}
} // namespace
