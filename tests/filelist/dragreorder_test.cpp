/*
 * Tests DragReorder on a FileList whose rows are numbered from 1, with 0 meaning empty space. A
 * gesture is mouseDown, then selecting a row, then itemClick to fix the dragged row. Each
 * mouseMove over another row exchanges the two rows' texts and moves the selection with the
 * dragged entry, and mouseUp ends the drag. autoScrollTarget separately picks the row to scroll to
 * from the pointer's height.
 */
#include "filelist/dragreorder.h"
#include "filelist/filelist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<std::string> rowsOf(const FileList &list)
{
    return list.snapshot();
}

struct DragCase
{
    const char *name;
    std::vector<std::string> rows;
    int pressedRow;
    std::vector<int> hoveredRows;
    std::vector<std::string> after;
    int selectedAfter;
};

class DragReorderSequence : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(DragReorderSequence, ExchangesTextsAndTheSelectionFollowsTheEntry)
{
    const DragCase &c = GetParam();
    FileList list;
    for (const std::string &row : c.rows)
        list.append(row);
    DragReorder drag(list);

    // The selection must be made between mouseDown and itemClick, since itemClick takes the
    // dragged row from the selection.
    drag.mouseDown();
    list.setSelected(c.pressedRow);
    drag.itemClick();
    for (int hovered : c.hoveredRows)
        drag.mouseMove(hovered);
    drag.mouseUp();

    EXPECT_EQ(rowsOf(list), c.after);
    EXPECT_EQ(list.selected(), c.selectedAfter);
    EXPECT_FALSE(drag.dragActive());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, DragReorderSequence,
    ::testing::Values(
        DragCase{"row2_over_rows3_and_4", {"A", "B", "C", "D", "E"}, 2, {3, 4}, {"A", "C", "D", "B", "E"}, 4},
        DragCase{"jump_from_row2_to_row5", {"A", "B", "C", "D", "E"}, 2, {5}, {"A", "E", "C", "D", "B"}, 5},
        DragCase{"equal_text_exchanges_nothing", {"A", "B", "B", "C"}, 2, {3}, {"A", "B", "B", "C"}, 2},
        DragCase{"back_up_over_row1", {"A", "B", "C"}, 3, {2, 1}, {"C", "A", "B"}, 1},
        DragCase{"over_empty_space_nothing", {"A", "B"}, 1, {0}, {"A", "B"}, 1},
        DragCase{"staying_on_own_row_nothing", {"A", "B"}, 1, {1, 1}, {"A", "B"}, 1}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

// Without a press, moves do nothing. Once the rows are replaced and nothing is selected, itemClick
// sets the dragged row to 0 and later moves leave the list alone.
TEST(DragReorder, DoesNothingWithoutAPressOrWithRowsGone)
{
    FileList list;
    for (const char *row : {"A", "B", "C"})
        list.append(row);
    DragReorder drag(list);
    list.setSelected(1);
    drag.itemClick();
    EXPECT_FALSE(drag.mouseMove(2)) << "no button pressed over the list";

    drag.mouseDown();
    // The row taken by the earlier itemClick survives mouseDown.
    EXPECT_EQ(drag.dragRow(), 1);
    list.clear();
    list.append("X");
    list.append("Y");
    drag.itemClick(); // nothing selected now: no row carries the entry
    EXPECT_EQ(drag.dragRow(), 0);
    EXPECT_FALSE(drag.mouseMove(2));
    EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"X", "Y"}));
}

struct ScrollCase
{
    const char *name;
    int y;
    int hoveredRow;
    int rowCount;
    int target;
};

class DragAutoScroll : public ::testing::TestWithParam<ScrollCase>
{
};

// A row area 100 pixels high with rows of 20 pixels.
TEST_P(DragAutoScroll, IsDecidedByThePointerWithinTheList)
{
    const ScrollCase &c = GetParam();
    // A band one row high at each edge decides the result. For y below 20 with a row above, the
    // result is hoveredRow - 1, so 5 over row 4 gives 3. For y from 80 with a row below, it is
    // hoveredRow + 1, so 80 over row 6 gives 7. Otherwise it is 0.
    EXPECT_EQ(DragReorder::autoScrollTarget(c.y, 100, 20, c.hoveredRow, c.rowCount), c.target);
}

INSTANTIATE_TEST_SUITE_P(Edges, DragAutoScroll,
                         ::testing::Values(ScrollCase{"near_top_with_row_above_scrolls_up", 5, 4, 10, 3},
                                           ScrollCase{"last_pixel_of_top_band_scrolls_up", 19, 4, 10, 3},
                                           ScrollCase{"just_below_top_band_stays", 20, 4, 10, 0},
                                           ScrollCase{"near_top_on_first_row_stays", 5, 1, 10, 0},
                                           ScrollCase{"middle_stays", 50, 5, 10, 0},
                                           ScrollCase{"first_pixel_of_bottom_band_scrolls_down", 80, 6, 10, 7},
                                           ScrollCase{"near_bottom_on_last_row_stays", 95, 10, 10, 0},
                                           ScrollCase{"just_above_bottom_band_stays", 79, 6, 10, 0}),
                         [](const ::testing::TestParamInfo<ScrollCase> &info) { return std::string(info.param.name); });
} // namespace
