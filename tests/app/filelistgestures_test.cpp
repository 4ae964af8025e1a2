/*
 * Drives the file list with synthetic mouse, key and drop events through UserInput. After each
 * gesture it checks the rows, the selection and the pointer mode. The fixture loads and shows the
 * form. fill appends rows and lays them out so centreOf can find the middle of a row. Rows are
 * 1-based throughout, and 0 means none. A parameterised suite traces drag routes. dropOn sends a
 * drag-enter and a drop for the desktop-drop tests.
 */
#include "app/filelistview.h"
#include "app/form1harness.h"
#include "fakes/tempfolder.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class FileListGestures : public ::testing::Test
{
protected:
    FileListGestures() : form(fakes)
    {
        form.formLoad();
        form.show();
        QCoreApplication::processEvents();
    }

    void fill(const std::vector<std::string> &rows)
    {
        for (const std::string &row : rows)
            form.fileList().append(row);
        // Gives the new rows their rectangles at once, so centreOf works before any paint.
        form.controls().fileListView()->doItemsLayout();
    }

    std::vector<std::string> rows() { return form.fileList().snapshot(); }
    QWidget *viewport() const { return form.controls().fileListView()->viewport(); }
    // Takes a 1-based row and returns its centre in viewport coordinates.
    QPoint centreOf(int row)
    {
        return form.controls()
            .fileListView()
            ->visualRect(form.controls().fileListView()->model()->index(row - 1, 0))
            .center();
    }
    // A click at the row's centre, as a user would make it.
    void select(int row) { UserInput::click(viewport(), centreOf(row)); }

    FakeServices fakes;
    TestForm1 form;
};

TEST_F(FileListGestures, AClickSelectsTheRowAndTheModelSelectionShowsInTheView)
{
    fill({"a", "b", "c"});
    select(2);
    EXPECT_EQ(form.fileList().selected(), 2);
    // Selecting row 3 in the model must show as row 2 in the view, which counts from 0.
    form.fileList().setSelected(3);
    const QModelIndexList shown = form.controls().fileListView()->selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().row(), 2);
}

TEST_F(FileListGestures, DoubleClickRemovesTheSelectedRowOnlyAndDuplicatesStaySeparate)
{
    fill({"/d/same.txt", "/d/other.txt", "/d/same.txt"});
    // Only the third row goes; the first row has the same text and stays.
    UserInput::doubleClick(viewport(), centreOf(3));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/d/same.txt", "/d/other.txt"}));

    // A double-click below the last row removes the selected row, not the one under the pointer.
    select(1);
    // A point 5 pixels above the viewport's bottom lies below both remaining rows.
    UserInput::doubleClick(viewport(), QPoint(20, viewport()->height() - 5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"/d/other.txt"}));
}

TEST_F(FileListGestures, DoubleClickWithoutSelectionOrOnAnEmptyListDoesNothing)
{
    UserInput::doubleClick(viewport(), QPoint(20, 20));
    EXPECT_EQ(form.fileList().count(), 0);
    fill({"a", "b"});
    // Selection 0 means no row is selected, so the double-click below the rows removes nothing.
    form.fileList().setSelected(0);
    UserInput::doubleClick(viewport(), QPoint(20, viewport()->height() - 5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FileListGestures, TheDeleteKeyRemovesTheSelectedRowAndOtherKeysDoNothing)
{
    fill({"a", "b", "c"});
    select(2);
    // Backspace, period, X and Escape must all leave the rows untouched.
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_Period), int(Qt::Key_X), int(Qt::Key_Escape)})
        UserInput::key(form.controls().fileListView(), key);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
    UserInput::key(form.controls().fileListView(), Qt::Key_Delete);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c"}));
    // The Delete key's code in FileListView's own numbering must stay 46.
    EXPECT_EQ(FileListView::keyCodeOf(Qt::Key_Delete), 46);
}

TEST_F(FileListGestures, WhileBusyRemovingAndClearingAreRefused)
{
    fill({"a", "b"});
    select(1);
    // Busy mode blocks every way of removing rows shown here: double-click, Delete and the clear
    // button.
    form.setPointerMode(IMousePointer::Busy);
    UserInput::doubleClick(viewport(), centreOf(1));
    UserInput::key(form.controls().fileListView(), Qt::Key_Delete);
    form.controls().clearFilesButton()->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));

    form.setPointerMode(IMousePointer::Default);
    // Back at Default, the same clear button empties the list and resets the selection to 0.
    form.controls().clearFilesButton()->click();
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_EQ(form.fileList().selected(), 0);
    EXPECT_TRUE(fakes.messages.shown.empty());
}

// One drag: the starting rows, the row pressed, the rows passed over in order, the rows after
// release and the row selected then.
struct DragRoute
{
    const char *name;
    std::vector<std::string> rows;
    int pressed;
    std::vector<int> over;
    std::vector<std::string> after;
    int selected;
};

class FileListDrag : public FileListGestures, public ::testing::WithParamInterface<DragRoute>
{
};

// Each row passed over exchanges its text with the dragged entry's. Row 2 over 3 then 4 goes A B C
// D E, then A C B D E, then A C D B E, and the selection ends on 4. A jump straight to row 5 swaps
// only B and E.
TEST_P(FileListDrag, HeldButtonMovesTheEntryByExchangingTexts)
{
    const DragRoute &c = GetParam();
    fill(c.rows);
    UserInput::press(viewport(), centreOf(c.pressed));
    // The press alone starts the drag and records the pressed row.
    EXPECT_TRUE(form.dragReorder().dragActive());
    EXPECT_EQ(form.dragReorder().dragRow(), c.pressed);
    EXPECT_TRUE(viewport()->testAttribute(Qt::WA_SetCursor)) << "the drag pointer shows over the list";
    for (int row : c.over)
        UserInput::move(viewport(), centreOf(row), Qt::LeftButton);
    UserInput::release(viewport(), centreOf(c.over.empty() ? c.pressed : c.over.back()));

    EXPECT_EQ(rows(), c.after);
    EXPECT_EQ(form.fileList().selected(), c.selected);
    ASSERT_EQ(form.controls().fileListView()->selectionModel()->selectedRows().size(), 1);
    // The view's selection counts from 0, so it is one below the list's.
    EXPECT_EQ(form.controls().fileListView()->selectionModel()->selectedRows().first().row(), c.selected - 1);
    EXPECT_FALSE(form.dragReorder().dragActive());
    EXPECT_FALSE(viewport()->testAttribute(Qt::WA_SetCursor)) << "released: the window's pointer again";
}

// In the last route, B is passed over an equal B, so nothing changes and the selection stays on
// row 2.
INSTANTIATE_TEST_SUITE_P(
    Routes, FileListDrag,
    ::testing::Values(
        DragRoute{"row2_down_over_rows3_and_4", {"A", "B", "C", "D", "E"}, 2, {3, 4}, {"A", "C", "D", "B", "E"}, 4},
        DragRoute{"row2_jumps_to_row5", {"A", "B", "C", "D", "E"}, 2, {5}, {"A", "E", "C", "D", "B"}, 5},
        DragRoute{"over_an_equal_text_nothing", {"A", "B", "B", "C"}, 2, {3}, {"A", "B", "B", "C"}, 2}),
    [](const ::testing::TestParamInfo<DragRoute> &info) { return std::string(info.param.name); });

TEST_F(FileListGestures, MovesWithoutAHeldButtonOnlyResetThePointer)
{
    fill({"A", "B", "C"});
    select(1);
    // Custom is set first so the reset to Default can be seen.
    form.setPointerMode(IMousePointer::Custom);
    UserInput::move(viewport(), centreOf(3));
    EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(form.pointerMode(), IMousePointer::Default);
}

TEST_F(FileListGestures, ReorderingGoesOnWhileBusy)
{
    fill({"A", "B"});
    // Busy does not block reordering, and the drag leaves the Busy mode in place.
    form.setPointerMode(IMousePointer::Busy);
    UserInput::press(viewport(), centreOf(1));
    UserInput::move(viewport(), centreOf(2), Qt::LeftButton);
    UserInput::release(viewport(), centreOf(2));
    EXPECT_EQ(rows(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(form.pointerMode(), IMousePointer::Busy);
}

TEST_F(FileListGestures, AutoScrollFollowsThePointerNearTheListsOwnEdges)
{
    std::vector<std::string> many;
    // Sixty rows, so the list must scroll; the next assertion checks that it can.
    for (int i = 1; i <= 60; ++i)
        many.push_back("row " + std::to_string(i));
    fill(many);
    QScrollBar *bar = form.controls().fileListView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int rowHeight = form.controls().fileListView()->rowHeight();

    // Press on the first row, then drag to the last row that is fully shown, near the bottom edge.
    UserInput::press(viewport(), centreOf(1));
    // The row under a point half a row above the bottom edge is the last row fully shown.
    int bottomRow = form.controls().fileListView()->rowAt(QPoint(5, viewport()->height() - rowHeight / 2));
    ASSERT_GT(bottomRow, 1);
    QPoint nearBottom(10, viewport()->height() - rowHeight / 2);
    UserInput::move(viewport(), nearBottom, Qt::LeftButton);
    EXPECT_GT(bar->value(), 0) << "the row below came into view";
    const int scrolled = bar->value();

    // In the middle of the list nothing scrolls, wherever the window stands on the screen.
    form.move(form.pos() + QPoint(0, 300));
    const int middleRow = form.controls().fileListView()->rowAt(QPoint(10, viewport()->height() / 2));
    UserInput::move(viewport(), QPoint(10, viewport()->height() / 2), Qt::LeftButton);
    // The dragged entry lands under the pointer, and the selection goes with it.
    EXPECT_EQ(form.fileList().selected(), middleRow);
    EXPECT_EQ(bar->value(), scrolled);

    // Near the top edge with rows above: back up.
    UserInput::move(viewport(), QPoint(10, rowHeight / 2), Qt::LeftButton);
    EXPECT_LT(bar->value(), scrolled);
    // Ends the drag so the fixture is torn down with no button held.
    UserInput::release(viewport(), QPoint(10, rowHeight / 2));
}

// ---- Files dropped from the desktop ----

struct DropResult
{
    bool enterAccepted;
    bool dropAccepted;
};

// Sends a drag-enter and then a drop at (20, 20) with a copy action, runs pending events, and
// reports whether each event was accepted.
DropResult dropOn(QWidget *target, QMimeData *mime)
{
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Runs pending events before returning, so rows that the drop adds through the event loop can
    // be seen by the caller.
    QCoreApplication::processEvents();
    return {enter.isAccepted(), drop.isAccepted()};
}

TEST_F(FileListGestures, DroppedFilesAreAddedInTheDropsOrder)
{
    TempFolder folder;
    const std::string first = folder.write("b-first.txt", "1");
    const std::string second = folder.write("a-second é.txt", "2");
    QMimeData mime;
    // A remote URL stands between two local files and must be skipped. The local files keep the
    // drop's order, not the alphabetical order of their names.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl("https://example.org/remote.txt"),
                  QUrl::fromLocalFile(QString::fromUtf8(second.c_str()))});

    const DropResult result = dropOn(viewport(), &mime);

    EXPECT_TRUE(result.enterAccepted);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(rows(), (std::vector<std::string>{first, second})) << "local files only, bytes of their names";
}

TEST_F(FileListGestures, DragsWithoutLocalFilesAreRefused)
{
    QMimeData text;
    text.setText("just words");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.txt")});
    // Plain text and a drag with only remote URLs are each refused, both at enter and at drop.
    for (QMimeData *mime : {&text, &remote}) {
        const DropResult result = dropOn(viewport(), mime);
        EXPECT_FALSE(result.enterAccepted);
        EXPECT_FALSE(result.dropAccepted);
    }
    EXPECT_EQ(form.fileList().count(), 0);
}
} // namespace
