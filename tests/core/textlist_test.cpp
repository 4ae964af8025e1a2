#include "core/textlist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<std::string> rowsOf(const TextList &list)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= list.count(); ++row)
        rows.emplace_back(list.textAt(row));
    return rows;
}
} // namespace

// The rows share one block of bytes: texts set from the list's own rows, longer or shorter than before, and
// rows removed until the block is compacted keep every other row intact.
TEST(TextList, KeepsEveryRowWhateverIsSetOrRemovedAroundIt)
{
    TextList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i)
        expected.push_back("/some/folder/file" + std::to_string(i) + ".txt" + std::string(i % 50, 'x'));
    list.appendMany({expected.begin(), expected.begin() + 1000});
    for (auto it = expected.begin() + 1000; it != expected.end(); ++it)
        list.append(*it);
    list.append(list.textAt(7)); // a row appended from the list itself
    expected.push_back(expected[6]);
    ASSERT_EQ(rowsOf(list), expected);

    // Swaps as the drag does, a longer text, a shorter one, an empty one.
    const std::string carried(list.textAt(2));
    list.setTextAt(2, list.textAt(3000));
    list.setTextAt(3000, carried);
    std::swap(expected[1], expected[2999]);
    list.setTextAt(5, std::string(300, 'L'));
    expected[4] = std::string(300, 'L');
    list.setTextAt(6, "s");
    expected[5] = "s";
    list.setTextAt(8, "");
    expected[7] = "";
    EXPECT_EQ(rowsOf(list), expected);

    // Removing most rows leaves most of the block unused: it is compacted on the way.
    for (int row = list.count(); row > 100; row -= 1) {
        if (row % 10 != 0) {
            list.removeAt(row);
            expected.erase(expected.begin() + (row - 1));
        }
    }
    EXPECT_EQ(rowsOf(list), expected);
    EXPECT_EQ(list.snapshot(), expected);

    list.clear();
    EXPECT_EQ(list.count(), 0);
    list.append("again");
    EXPECT_EQ(rowsOf(list), std::vector<std::string>{"again"});
}

// A list of a few hundred thousand paths outgrows the heap's blocks and is held in mapped ones, its index too.
TEST(TextList, KeepsEveryRowOfALongListInItsLargeBlocks)
{
    TextList list;
    std::vector<std::string> expected;
    for (int folder = 0; folder < 2000; ++folder) {
        std::vector<std::string> batch;
        for (int file = 0; file < 100; ++file)
            batch.push_back("tree/d" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt");
        list.appendMany(batch);
        expected.insert(expected.end(), batch.begin(), batch.end());
    }
    list.append(std::string(3 << 20, 'L')); // longer than any block: a block of its own
    expected.push_back(std::string(3 << 20, 'L'));
    ASSERT_EQ(rowsOf(list), expected);

    // Most rows removed from the end, the long one first: the rest are laid out afresh in new blocks.
    while (list.count() > 60000) {
        list.removeAt(list.count());
        expected.pop_back();
    }
    list.setTextAt(1, list.textAt(list.count()));
    expected[0] = expected.back();
    EXPECT_EQ(rowsOf(list), expected);
}
