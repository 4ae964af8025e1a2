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
class WindowKeys : public ::testing::Test
{
protected:
    WindowKeys() : form(fakes)
    {
        form.formLoad();
        for (int n : {1, 2, 3, 4, 6, 7, 8, 9, 11})
            QObject::connect(form.pushButton(n), &QPushButton::clicked, [this, n] { clicked.push_back(n); });
        UserInput::focus(form.fileListView());
    }

    void fillResults(const std::vector<std::string> &rows)
    {
        form.resultList().appendMany(rows);
        form.resultListView()->doItemsLayout();
    }

    FakeServices fakes;
    TestForm1 form;
    std::vector<int> clicked;
};

struct ButtonKey
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int button;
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
    for (QWidget *focused : {static_cast<QWidget *>(form.fileListView()), static_cast<QWidget *>(form.resultListView()),
                             static_cast<QWidget *>(form.option(2))}) {
        SCOPED_TRACE(focused->objectName().toStdString());
        clicked.clear();
        UserInput::focus(focused);
        UserInput::chord(focused, c.key, c.modifiers);
        EXPECT_EQ(clicked, std::vector<int>{c.button});
    }
}

TEST_P(ButtonShortcut, DoesNothingWhileItsButtonIsDisabled)
{
    const ButtonKey &c = GetParam();
    form.pushButton(c.button)->setEnabled(false);
    UserInput::chord(form.fileListView(), c.key, c.modifiers);
    EXPECT_TRUE(clicked.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonShortcut,
                         ::testing::Values(ButtonKey{"ctrl_o_adds_files", Qt::Key_O, Qt::ControlModifier, 1},
                                           ButtonKey{"ctrl_shift_o_adds_a_folder", Qt::Key_O,
                                                     Qt::ControlModifier | Qt::ShiftModifier, 4},
                                           ButtonKey{"f5_starts", Qt::Key_F5, Qt::NoModifier, 7},
                                           ButtonKey{"ctrl_return_starts", Qt::Key_Return, Qt::ControlModifier, 7},
                                           ButtonKey{"ctrl_s_saves_as_text", Qt::Key_S, Qt::ControlModifier, 6},
                                           ButtonKey{"ctrl_shift_s_saves_comma_delimited", Qt::Key_S,
                                                     Qt::ControlModifier | Qt::ShiftModifier, 2},
                                           ButtonKey{"ctrl_shift_c_copies_all_results", Qt::Key_C,
                                                     Qt::ControlModifier | Qt::ShiftModifier, 8}),
                         [](const ::testing::TestParamInfo<ButtonKey> &info) { return std::string(info.param.name); });

TEST_F(WindowKeys, EachButtonsTooltipNamesItsKeys)
{
    const std::pair<int, const char *> tips[] = {{1, "Shortcut: Ctrl+O"},           {4, "Shortcut: Ctrl+Shift+O"},
                                                 {7, "Shortcuts: F5, Ctrl+Return"}, {6, "Shortcut: Ctrl+S"},
                                                 {2, "Shortcut: Ctrl+Shift+S"},     {8, "Shortcut: Ctrl+Shift+C"}};
    for (const auto &[button, tip] : tips)
        EXPECT_EQ(form.pushButton(button)->toolTip().toStdString(), tip) << "PushButton" << button;
    for (int button : {3, 9, 11})
        EXPECT_TRUE(form.pushButton(button)->toolTip().isEmpty()) << "PushButton" << button << " has no key";
}

TEST_F(WindowKeys, CtrlAAndCtrlCInTheResultsCopyAllRowsJoinedAsTheCopyButtonJoinsThem)
{
    fillResults({"alpha", "two words  ", "", "gamma"});
    UserInput::focus(form.resultListView());
    UserInput::chord(form.resultListView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.resultListView()->selectedRows(), (std::vector<int>{1, 2, 3, 4}));
    UserInput::chord(form.resultListView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fakes.clipboard.text, "alpha\r\ntwo words\r\n\r\ngamma\r\n");
    EXPECT_TRUE(fakes.messages.shown.empty()) << "a copy key tells nothing";
    EXPECT_TRUE(clicked.empty());
}

TEST_F(WindowKeys, CtrlCCopiesTheOneSelectedResultAndNothingWithoutASelection)
{
    fillResults({"alpha", "beta", "gamma"});
    UserInput::focus(form.resultListView());
    UserInput::chord(form.resultListView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fakes.clipboard.text, "previous");
    form.resultList().setSelected(2);
    UserInput::chord(form.resultListView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(fakes.clipboard.text, "beta\r\n");
}

TEST_F(WindowKeys, DeleteInTheResultsRemovesTheOneSelectedRowButNoneAfterSelectingAll)
{
    fillResults({"alpha", "beta", "gamma"});
    UserInput::focus(form.resultListView());
    form.resultList().setSelected(2);
    UserInput::chord(form.resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"alpha", "gamma"}));

    UserInput::chord(form.resultListView(), Qt::Key_A, Qt::ControlModifier);
    UserInput::chord(form.resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.resultList().snapshot(), (std::vector<std::string>{"alpha", "gamma"}));
}

TEST_F(WindowKeys, DeleteActsOnTheFocusedListOnly)
{
    form.fileList().appendMany({"one.txt", "two.txt"});
    form.fileList().setSelected(1);
    fillResults({"alpha", "beta"});
    form.resultList().setSelected(1);

    UserInput::focus(form.resultListView());
    UserInput::chord(form.resultListView(), Qt::Key_Delete);
    EXPECT_EQ(form.fileList().count(), 2);
    EXPECT_EQ(form.resultList().snapshot(), std::vector<std::string>{"beta"});

    UserInput::focus(form.fileListView());
    UserInput::chord(form.fileListView(), Qt::Key_Delete);
    EXPECT_EQ(form.fileList().snapshot(), std::vector<std::string>{"two.txt"});
    EXPECT_EQ(form.resultList().count(), 1);
}
} // namespace
