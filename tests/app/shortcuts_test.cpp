/*
 * Checks the window's keyboard shortcuts. Each button's chord should click it from whichever
 * control has the focus and do nothing while the button is disabled, and each tooltip should name
 * its keys. In the result list, Ctrl+A, Ctrl+C and Delete act on the selected rows. The fixture
 * loads the form, records every button click in order through each push button's clicked signal,
 * and starts with the focus in the file list. Each ButtonKey row pairs a chord with a
 * pointer-to-member that fetches the button it should click, and the parameterised suite runs both
 * shortcut tests for each row.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/reportview.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {
using ButtonOf = QPushButton *(WindowControls::*)() const;

class WindowKeys : public ::testing::Test
{
protected:
    WindowKeys() : form(fakes)
    {
        form.formLoad();
        for (QPushButton *button : form.controls().pushButtons())
            QObject::connect(button, &QPushButton::clicked, [this, button] { clicked.push_back(button); });
        UserInput::focus(form.controls().fileListView());
    }

    void fillResults(const std::vector<std::string> &rows)
    {
        // Appending and then laying out the items gives rows positions before any key or selection
        // acts on them.
        form.resultList().appendMany(rows);
        form.controls().resultListView()->doItemsLayout();
    }

    FakeServices fakes;
    TestForm1 form;
    std::vector<QPushButton *> clicked;
};

struct ButtonKey
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Pointer-to-member that fetches, from the controls, the button the chord must click.
    ButtonOf button;
};

void PrintTo(const ButtonKey &c, std::ostream *os)
{
    *os << c.name;
}

class ButtonShortcut : public WindowKeys, public ::testing::WithParamInterface<ButtonKey>
{
};

TEST_P(ButtonShortcut, ClicksItsButtonWhereverTheFocusIs)
{
    const ButtonKey &c = GetParam();
    // The focus is tried on both lists and on a radio option, so the shortcut must work from
    // several kinds of widget.
    for (QWidget *focused : {static_cast<QWidget *>(form.controls().fileListView()),
                             static_cast<QWidget *>(form.controls().resultListView()),
                             static_cast<QWidget *>(form.controls().lineFromAllFilesOption())}) {
        SCOPED_TRACE(focused->objectName().toStdString());
        clicked.clear();
        UserInput::focus(focused);
        UserInput::chord(focused, c.key, c.modifiers);
        // Exactly one click, of the expected button: a chord that also clicked another button
        // fails here.
        EXPECT_EQ(clicked, std::vector<QPushButton *>{(form.controls().*c.button)()});
    }
}

TEST_P(ButtonShortcut, DoesNothingWhileItsButtonIsDisabled)
{
    const ButtonKey &c = GetParam();
    (form.controls().*c.button)()->setEnabled(false);
    UserInput::chord(form.controls().fileListView(), c.key, c.modifiers);
    EXPECT_TRUE(clicked.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonShortcut,
    ::testing::Values(
        ButtonKey{"ctrl_o_adds_files", Qt::Key_O, Qt::ControlModifier, &WindowControls::addFilesButton},
        ButtonKey{"ctrl_shift_o_adds_a_folder", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier,
                  &WindowControls::addFolderButton},
        ButtonKey{"f5_starts", Qt::Key_F5, Qt::NoModifier, &WindowControls::startButton},
        ButtonKey{"ctrl_return_starts", Qt::Key_Return, Qt::ControlModifier, &WindowControls::startButton},
        ButtonKey{"ctrl_s_saves_as_text", Qt::Key_S, Qt::ControlModifier, &WindowControls::saveTextButton},
        ButtonKey{"ctrl_shift_s_saves_comma_delimited", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier,
                  &WindowControls::saveCommaButton},
        ButtonKey{"ctrl_shift_c_copies_all_results", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier,
                  &WindowControls::copyResultsButton}),
    [](const ::testing::TestParamInfo<ButtonKey> &info) { return std::string(info.param.name); });

TEST_F(WindowKeys, EachButtonsTooltipNamesItsKeys)
{
    const WindowControls &controls = form.controls();
    const std::pair<QPushButton *, const char *> tips[] = {{controls.addFilesButton(), "Shortcut: Ctrl+O"},
                                                           {controls.addFolderButton(), "Shortcut: Ctrl+Shift+O"},
                                                           {controls.startButton(), "Shortcuts: F5, Ctrl+Return"},
                                                           {controls.saveTextButton(), "Shortcut: Ctrl+S"},
                                                           {controls.saveCommaButton(), "Shortcut: Ctrl+Shift+S"},
                                                           {controls.copyResultsButton(), "Shortcut: Ctrl+Shift+C"}};
    for (const auto &[button, tip] : tips)
        EXPECT_EQ(button->toolTip().toStdString(), tip) << button->objectName().toStdString();
    for (QPushButton *button :
         {controls.clearFilesButton(), controls.clearResultsButton(), controls.loadSamplesButton()})
        EXPECT_TRUE(button->toolTip().isEmpty()) << button->objectName().toStdString() << " has no key";
}

TEST_F(WindowKeys, CtrlAAndCtrlCInTheResultsCopyAllRowsJoinedAsTheCopyButtonJoinsThem)
{
    // Row 2 has trailing spaces and row 3 is empty: the copy trims the spaces, keeps the empty row
    // and ends every row, the last one included, with CR LF.
    fillResults({"alpha", "two words  ", "", "gamma"});
    UserInput::focus(form.controls().resultListView());
    UserInput::chord(form.controls().resultListView(), Qt::Key_A, Qt::ControlModifier);
    // selectedRows is 1-based, so Ctrl+A over four rows gives 1 to 4.
    EXPECT_EQ(form.controls().resultListView()->selectedRows(), (std::vector<int>{1, 2, 3, 4}));
    UserInput::chord(form.controls().resultListView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fakes.clipboard.text, "alpha\r\ntwo words\r\n\r\ngamma\r\n");
    EXPECT_TRUE(fakes.messages.shown.empty()) << "a copy key tells nothing";
    // The copy comes from the list's own key handling; no button was clicked.
    EXPECT_TRUE(clicked.empty());
}

TEST_F(WindowKeys, CtrlCCopiesTheOneSelectedResultAndNothingWithoutASelection)
{
    fillResults({"alpha", "beta", "gamma"});
    UserInput::focus(form.controls().resultListView());
    UserInput::chord(form.controls().resultListView(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard still holds the fake's earlier text, so Ctrl+C with no selection copied
    // nothing.
    EXPECT_EQ(fakes.clipboard.text, "previous");
    // setSelected is 1-based, so row 2 is "beta".
    form.resultList().setSelected(2);
    UserInput::chord(form.controls().resultListView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fakes.clipboard.text, "beta\r\n");
}

TEST_F(WindowKeys, DeleteInTheResultsRemovesTheOneSelectedRowButNoneAfterSelectingAll)
{
    fillResults({"alpha", "beta", "gamma"});
    UserInput::focus(form.controls().resultListView());
    form.resultList().setSelected(2);
    UserInput::chord(form.controls().resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"alpha", "gamma"}));

    UserInput::chord(form.controls().resultListView(), Qt::Key_A, Qt::ControlModifier);
    // With every row selected, Delete removes nothing, because it acts only when a single row is
    // selected.
    UserInput::chord(form.controls().resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"alpha", "gamma"}));
}

TEST_F(WindowKeys, DeleteActsOnTheFocusedListOnly)
{
    form.fileList().appendMany({"one.txt", "two.txt"});
    form.fileList().setSelected(1);
    fillResults({"alpha", "beta"});
    form.resultList().setSelected(1);

    // Both lists have a selected row, so only the focused one may lose it.
    UserInput::focus(form.controls().resultListView());
    UserInput::chord(form.controls().resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.fileList().count(), 2);
    EXPECT_EQ(form.resultList().snapshot(), std::vector<std::string>{"beta"});

    UserInput::focus(form.controls().fileListView());
    UserInput::chord(form.controls().fileListView(), Qt::Key_Delete);
    EXPECT_EQ(form.fileList().snapshot(), std::vector<std::string>{"two.txt"});
    EXPECT_EQ(form.resultList().count(), 1);
}
} // namespace
