/*
 * Drives the result list of a test form with simulated double-clicks and the Clear button, while
 * fake services record any message shown. The fixture loads and shows the form and processes
 * events so the list view has real geometry. fill appends rows and forces an item layout so that
 * row positions are known at once, and centreOf turns a 1-based row number into that row's centre
 * in viewport coordinates. A double-click removes just the clicked row and is ignored without a
 * selection or while the pointer is busy, while Clear empties the list in every state.
 */
#include "app/form1harness.h"
#include "app/reportview.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class ResultListGestures : public ::testing::Test
{
protected:
    ResultListGestures() : form(fakes)
    {
        form.formLoad();
        form.show();
        QCoreApplication::processEvents();
    }

    void fill(const std::vector<std::string> &rows)
    {
        for (const std::string &row : rows)
            form.resultList().append(row);
        form.controls().resultListView()->doItemsLayout();
    }

    std::vector<std::string> rows() { return form.resultList().snapshot(); }
    QWidget *viewport() const { return form.controls().resultListView()->viewport(); }
    // row is 1-based; index(row - 1, 0) converts it to the model's 0-based row.
    QPoint centreOf(int row)
    {
        return form.controls()
            .resultListView()
            ->visualRect(form.controls().resultListView()->model()->index(row - 1, 0))
            .center();
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(ResultListGestures, DoubleClickRemovesExactlyThatRowEmptyAndRepeatedRowsIncluded)
{
    // Rows 1 and 3 hold the same text and row 2 is empty, so removal must go by position and not
    // by text: removing row 2 and then row 1 leaves "same", "last".
    fill({"same", "", "same", "last"});
    UserInput::doubleClick(viewport(), centreOf(2));
    EXPECT_EQ(rows(), (std::vector<std::string>{"same", "same", "last"}));
    UserInput::doubleClick(viewport(), centreOf(1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"same", "last"}));
    EXPECT_TRUE(fakes.messages.shown.empty()) << "no confirmation";
}

TEST_F(ResultListGestures, DoubleClickDoesNothingOnAnEmptyListWithoutSelectionOrWhileBusy)
{
    UserInput::doubleClick(viewport(), QPoint(20, 20));
    EXPECT_EQ(form.resultList().count(), 0);

    fill({"a", "b"});
    // A point near the viewport's bottom edge falls below both rows, so nothing is hit and nothing
    // is selected.
    UserInput::doubleClick(viewport(), QPoint(20, viewport()->height() - 4)); // below the rows, nothing selected
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));

    UserInput::click(viewport(), centreOf(1));
    // The row is selected first, so only the busy pointer can account for the double-click being
    // ignored.
    form.setPointerMode(IMousePointer::Busy);
    UserInput::doubleClick(viewport(), centreOf(1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ResultListGestures, ClearListEmptiesTheResultsEvenWhileBusy)
{
    form.controls().clearResultsButton()->click();
    EXPECT_EQ(form.resultList().count(), 0);
    fill({"a", "b", "c"});
    UserInput::click(viewport(), centreOf(2));
    form.setPointerMode(IMousePointer::Busy);
    form.controls().clearResultsButton()->click();
    EXPECT_EQ(form.resultList().count(), 0);
    // After clearing, selected() reports 0 and the view's selection model is emptied too.
    EXPECT_EQ(form.resultList().selected(), 0);
    EXPECT_TRUE(form.controls().resultListView()->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(fakes.messages.shown.empty());
}
} // namespace
