/*
 * Checks where a drag in the file list may start. A press over empty space below the rows starts
 * no reordering, even right after a drag from a row. A later press on a row drags that row. The
 * fixture loads and shows the form, then fills rows A to D and lays them out so their rectangles
 * exist. Rows are numbered from 1, as the list counts them.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class FileListDragStart : public ::testing::Test
{
protected:
    FileListDragStart() : form(fakes)
    {
        form.formLoad();
        form.show();
        QCoreApplication::processEvents();
        for (const char *row : {"A", "B", "C", "D"})
            form.fileList().append(row);
        // Lays the items out now so centreOf finds real rectangles before any paint.
        form.controls().fileListView()->doItemsLayout();
    }

    QWidget *viewport() const { return form.controls().fileListView()->viewport(); }
    // Rows are 1-based here, so the model index is row - 1.
    QPoint centreOf(int row)
    {
        return form.controls()
            .fileListView()
            ->visualRect(form.controls().fileListView()->model()->index(row - 1, 0))
            .center();
    }
    void drag(QPoint from, const std::vector<int> &over)
    {
        UserInput::press(viewport(), from);
        for (int row : over)
            UserInput::move(viewport(), centreOf(row), Qt::LeftButton);
        // With no rows passed over, the release happens at the press point.
        UserInput::release(viewport(), over.empty() ? from : centreOf(over.back()));
    }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(FileListDragStart, ADragFromEmptySpaceMovesNoRowNotEvenTheOneAnEarlierDragMoved)
{
    // Row 1 dragged over row 2 exchanges A and B, which leaves B A C D.
    drag(centreOf(1), {2});
    ASSERT_EQ(form.fileList().snapshot(), (std::vector<std::string>{"B", "A", "C", "D"}));

    const QPoint belowTheRows(20, viewport()->height() - 5);
    // rowAt gives 0 below the last row, the list's value for no row.
    ASSERT_EQ(form.controls().fileListView()->rowAt(belowTheRows), 0);
    drag(belowTheRows, {4, 3});

    EXPECT_EQ(form.fileList().snapshot(), (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_EQ(form.fileList().selected(), 2) << "the selection stays where the earlier drag left it";
    EXPECT_FALSE(form.dragReorder().dragActive());
}

TEST_F(FileListDragStart, APressOnARowAfterAnEmptyPressDragsThatRow)
{
    // An empty press and release come first, to show that they leave no drag state behind.
    drag(QPoint(20, viewport()->height() - 5), {});
    // Row 3 dragged over row 4 exchanges C and D, and the selection follows to row 4.
    drag(centreOf(3), {4});
    EXPECT_EQ(form.fileList().snapshot(), (std::vector<std::string>{"A", "B", "D", "C"}));
    EXPECT_EQ(form.fileList().selected(), 4);
}
} // namespace
