/*
 * Checks keyboard handling in the file view and the result view when each holds 200 rows, more
 * than fit on screen. The fixture shows the form, fills both lists with row 1 to row 200 and lays
 * them out. shows() tells whether a row's centre lies inside the viewport, and firstHiddenRow
 * finds the first row below the visible ones. The tests move the selection with Down, End and Home
 * and check that it stays in view, and check that Delete acts on the selected file only while it
 * can be seen.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "app/reportview.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Both lists hold many more rows than they show, as after adding a large folder or a long run.
class ListKeyboard : public ::testing::Test
{
protected:
    static constexpr int Rows = 200;

    ListKeyboard() : form(fakes)
    {
        form.formLoad();
        form.show();
        QCoreApplication::processEvents();
        std::vector<std::string> many;
        for (int i = 1; i <= Rows; ++i)
            many.push_back("row " + std::to_string(i));
        form.fileList().appendMany(many);
        form.resultList().appendMany(many);
        form.controls().fileListView()->doItemsLayout();
        form.controls().resultListView()->doItemsLayout();
    }

    // Takes a 1-based row; x is fixed at 1 so only the vertical position decides, and an invalid
    // rect, such as for a row outside the model, counts as hidden.
    static bool shows(ReportView *view, int row)
    {
        const QRect rect = view->visualRect(view->model()->index(row - 1, 0));
        return rect.isValid() && view->viewport()->rect().contains(QPoint(1, rect.center().y()));
    }

    // Returns Rows + 1 when every row shows; the test asserts that the result is below Rows.
    static int firstHiddenRow(ReportView *view)
    {
        int row = 1;
        while (row <= Rows && shows(view, row))
            ++row;
        return row;
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(ListKeyboard, MovingTheSelectionByKeyKeepsItInView)
{
    for (ReportView *view :
         {static_cast<ReportView *>(form.controls().fileListView()), form.controls().resultListView()}) {
        SCOPED_TRACE(view->objectName().toStdString());
        // The selection starts at row 1, so pressing Down hidden - 1 times lands on the first
        // hidden row; for example, 12 presses when row 13 is the first hidden.
        view->listModel()->list().setSelected(1);
        const int hidden = firstHiddenRow(view);
        ASSERT_LT(hidden, Rows) << "the list shows only some of its rows";
        for (int step = 1; step < hidden; ++step)
            UserInput::key(view, Qt::Key_Down);
        EXPECT_EQ(view->listModel()->list().selected(), hidden);
        EXPECT_TRUE(shows(view, hidden)) << "Down past the last shown row scrolls it into view";

        UserInput::key(view, Qt::Key_End);
        EXPECT_EQ(view->listModel()->list().selected(), Rows);
        EXPECT_TRUE(shows(view, Rows));
        UserInput::key(view, Qt::Key_Home);
        EXPECT_TRUE(shows(view, 1));
    }
}

TEST_F(ListKeyboard, DeleteRemovesTheSelectedFileOnlyWhileItIsInView)
{
    form.fileList().setSelected(1);
    QScrollBar *bar = form.controls().fileListView()->verticalScrollBar();
    // Scrolling to the bottom takes row 1 out of view while it stays selected.
    bar->setValue(bar->maximum());
    ASSERT_FALSE(shows(form.controls().fileListView(), 1));

    UserInput::key(form.controls().fileListView(), Qt::Key_Delete);
    EXPECT_EQ(form.fileList().count(), Rows) << "the user could not see the row";
    EXPECT_TRUE(shows(form.controls().fileListView(), 1)) << "the row the key was meant for is brought into view";

    // The first Delete only scrolled row 1 into view; the second removes it, so row 2 becomes the
    // first.
    UserInput::key(form.controls().fileListView(), Qt::Key_Delete);
    ASSERT_EQ(form.fileList().count(), Rows - 1);
    EXPECT_EQ(form.fileList().textAt(1), "row 2");
}
} // namespace
