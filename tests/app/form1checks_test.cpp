/*
 * Tests the main window's two check boxes, each driven through TestForm1 over scripted
 * FakeServices. The tests cover their place in the option frame, captions, mnemonics, tab order,
 * when they are enabled in each draw mode, how they are stored and restored through the fake
 * settings, and what they do to a draw. Every test builds the fakes, then the form, and calls
 * formLoad before it touches any control.
 */
#include "app/form1harness.h"
#include "fakes/tempfolder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The dealt-run test expects this caption with a second line giving the round, and exactly this
// text again once the box is unchecked.
const std::string NoRepeatCaption = "&Don't repeat until every line was drawn";

TEST(Form1Checks, TwoBoxesInTheFrameWithMnemonicsAndTipsLastInTheTabOrder)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    struct Row
    {
        QCheckBox *box;
        const char *name;
        std::string caption;
        QKeySequence mnemonic;
    };
    // The ampersand marks the mnemonic letter, so "&Don't" yields Alt+D and "&empty" yields Alt+E.
    const Row rows[] = {{form.controls().noRepeatBox(), "NoRepeat", NoRepeatCaption, QKeySequence(Qt::ALT | Qt::Key_D)},
                        {form.controls().skipEmptyBox(), "SkipEmpty", "Skip &empty lines and words",
                         QKeySequence(Qt::ALT | Qt::Key_E)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.box->objectName().toStdString(), row.name);
        EXPECT_EQ(row.box->parentWidget(), form.controls().optionFrame());
        EXPECT_EQ(row.box->text().toStdString(), row.caption);
        EXPECT_EQ(QKeySequence::mnemonic(row.box->text()), row.mnemonic);
        EXPECT_FALSE(row.box->toolTip().isEmpty());
        EXPECT_FALSE(row.box->isChecked()) << "off unless stored";
        // geometry() is in the frame's coordinates and rect() starts at the frame's origin, so
        // this checks that the box lies wholly inside the frame.
        EXPECT_TRUE(form.controls().optionFrame()->rect().contains(row.box->geometry()));
        EXPECT_LE(row.box->sizeHint().width(), row.box->width()) << "the caption is not cut off";
    }
    // The boxes follow the last option in the focus chain, noRepeat first and then skipEmpty.
    EXPECT_EQ(form.controls().wordFromAllFilesOption()->nextInFocusChain(), form.controls().noRepeatBox());
    EXPECT_EQ(form.controls().noRepeatBox()->nextInFocusChain(), form.controls().skipEmptyBox());
    // formLoad may read the settings but must write none of them.
    EXPECT_TRUE(fakes.settings.writes.empty()) << "nothing is stored at a start";
}

TEST(Form1Checks, NoRepeatIsEnabledInTheLineModesOnly)
{
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    // Each option is paired with whether noRepeat must be enabled in that mode: the two line modes
    // enable it and the two word modes do not.
    const std::pair<QRadioButton *, bool> options[] = {{form.controls().lineFromEachFileOption(), true},
                                                       {form.controls().wordFromEachFileOption(), false},
                                                       {form.controls().lineFromAllFilesOption(), true},
                                                       {form.controls().wordFromAllFilesOption(), false}};
    // The clicks run in order, so each one switches away from the mode set by the one before.
    for (const auto &[option, dealOffered] : options) {
        option->click();
        EXPECT_EQ(form.controls().noRepeatBox()->isEnabled(), dealOffered) << option->objectName().toStdString();
        EXPECT_TRUE(form.controls().skipEmptyBox()->isEnabled()) << option->objectName().toStdString();
    }
}

TEST(Form1Checks, BothAreStoredAsTheyAreClickedAndRestoredAtTheStart)
{
    FakeServices fakes;
    {
        TestForm1 form(fakes);
        form.formLoad();
        form.controls().noRepeatBox()->click();
        // Values are stored as the strings "True" and "False", and each click stores them at once
        // without waiting for the window to close.
        EXPECT_EQ(fakes.settings.value("NoRepeat"), "True");
        EXPECT_EQ(fakes.settings.value("SkipEmpty"), "False");
        form.controls().skipEmptyBox()->click();
        form.controls().noRepeatBox()->click();
        EXPECT_EQ(fakes.settings.value("NoRepeat"), "False");
        EXPECT_EQ(fakes.settings.value("SkipEmpty"), "True");
    }
    // The same fakes outlive the first form. Each pass stores opposite values and then loads a
    // fresh form, so each box is seen restored both checked and unchecked.
    for (const bool on : {true, false}) {
        fakes.settings.set("NoRepeat", on ? "True" : "False");
        fakes.settings.set("SkipEmpty", on ? "False" : "True");
        TestForm1 form(fakes);
        form.formLoad();
        EXPECT_EQ(form.controls().noRepeatBox()->isChecked(), on);
        EXPECT_EQ(form.controls().skipEmptyBox()->isChecked(), !on);
    }
}

TEST(Form1Checks, ADealtRunRepeatsNoLineAndShowsTheRoundInTheCaption)
{
    TempFolder folder;
    const std::string deck = folder.write("deck.txt", "one\ntwo\nthree\n");
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    const QString title = form.windowTitle();
    form.fileList().append(deck);
    form.controls().noRepeatBox()->click();
    std::set<std::string> drawn;
    // The deck holds three lines and each start draws one, so three runs use it up.
    for (int run = 1; run <= 3; ++run) {
        form.controls().startButton()->click();
        ASSERT_EQ(form.resultList().count(), 1);
        drawn.emplace(form.resultList().textAt(1));
        // After run 1 the caption ends "(round 1, 2 of 3 left)", and after run 3 it ends "(round
        // 1, 0 of 3 left)".
        EXPECT_EQ(form.controls().noRepeatBox()->text().toStdString(),
                  NoRepeatCaption + "\n(round 1, " + std::to_string(3 - run) + " of 3 left)");
    }
    // Three runs gave three different lines, so no line came up twice within the round.
    EXPECT_EQ(drawn, (std::set<std::string>{"one", "two", "three"}));
    // The caption, now two lines long, still fits the box in both width and height.
    EXPECT_LE(form.controls().noRepeatBox()->sizeHint().width(), form.controls().noRepeatBox()->width());
    EXPECT_LE(form.controls().noRepeatBox()->sizeHint().height(), form.controls().noRepeatBox()->height());
    // The round appears only in the box's caption and not in the window title.
    EXPECT_EQ(form.windowTitle(), title);
    EXPECT_TRUE(fakes.messages.shown.empty());

    // Unchecking the box ends the deal, so the round status leaves the caption.
    form.controls().noRepeatBox()->click();
    EXPECT_EQ(form.controls().noRepeatBox()->text().toStdString(), NoRepeatCaption) << "no deal, no round";
}

TEST(Form1Checks, SkipEmptyLeavesEmptyLinesOut)
{
    TempFolder folder;
    // Four of the five lines are empty, and only one is not.
    const std::string sparse = folder.write("sparse.txt", "\n\nonly\n\n");
    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.fileList().append(sparse);
    form.controls().skipEmptyBox()->click();
    // Each of the eight draws must give the one non-empty line.
    for (int run = 0; run < 8; ++run) {
        form.controls().startButton()->click();
        ASSERT_EQ(form.resultList().count(), 1);
        EXPECT_EQ(form.resultList().textAt(1), "only");
    }
}

} // namespace
