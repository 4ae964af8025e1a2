#include "draw/pendingrows.h"
#include "fakes/tempfolder.h"
#include "fakes/temporaryfoldersetting.h"
#include "support/numberedbytes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Rows come back in the order they were added, with their sources, whether they stayed in memory or went to
// the temporary file; a false from the receiver stops the replay, and a cleared buffer starts over in memory.
TEST(PendingRows, ReplaysRowsInOrderFromMemoryAndFromItsFile)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    PendingRows rows(4096);
    std::vector<PendingRows::Row> added;
    for (std::uint64_t i = 0; i < 3000; ++i) {
        PendingRows::Row row;
        row.text = i % 7 == 0 ? std::string() : i == 1500 ? numberedBytes(600000) : "w" + std::to_string(i);
        row.hasSource = i % 3 != 0;
        row.path = row.hasSource ? "file" + std::to_string(i / 100) + ".txt" : "";
        row.line = row.hasSource ? i + 1 : 0;
        if (row.hasSource)
            rows.add(row.text, row.path, row.line);
        else
            rows.add(row.text);
        added.push_back(row);
    }
    EXPECT_TRUE(rows.spilled());
    EXPECT_EQ(rows.count(), 3000u);
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t seen = 0;
        EXPECT_TRUE(rows.replay([&](PendingRows::Row &row) {
            const PendingRows::Row &expected = added.at(seen++);
            EXPECT_EQ(row.text, expected.text) << seen;
            EXPECT_EQ(row.hasSource, expected.hasSource) << seen;
            EXPECT_EQ(row.path, expected.path) << seen;
            EXPECT_EQ(row.line, expected.line) << seen;
            return true;
        }));
        EXPECT_EQ(seen, added.size()) << "pass " << pass;
    }
    std::size_t taken = 0;
    EXPECT_FALSE(rows.replay([&](PendingRows::Row &) { return ++taken < 2000; }));
    EXPECT_EQ(taken, 2000u);
    rows.clear();
    EXPECT_FALSE(rows.spilled());
    EXPECT_TRUE(TempFolder::isEmpty(temporary.path()));
    rows.add("again");
    std::vector<std::string> texts;
    rows.replay([&](PendingRows::Row &row) {
        texts.push_back(row.text);
        return true;
    });
    EXPECT_EQ(texts, std::vector<std::string>{"again"});
}

// Rows moved from one store to another, after the other's own, whether either spilled to its file or not: all come
// back in order with their sources (a path written once in the first store still names its rows in the second),
// through both replays, and the moved-from store is empty.
TEST(PendingRows, AppendedRowsFollowTheStoresOwnInOrder)
{
    TempFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    for (const std::size_t ownRows : {0u, 3u, 900u}) {
        for (const std::size_t movedRows : {1u, 5u, 2000u}) {
            PendingRows pool(4096), file(4096);
            std::vector<PendingRows::Row> added;
            const auto addTo = [&](PendingRows &rows, std::size_t count, const std::string &path) {
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string text = i % 11 == 0 ? std::string() : "w" + std::to_string(added.size());
                    if (i % 4 == 3) {
                        rows.add(text);
                        added.push_back({text, false, "", 0});
                    } else {
                        rows.add(text, path, i + 1);
                        added.push_back({text, true, path, i + 1});
                    }
                }
            };
            addTo(pool, ownRows, "own.txt");
            addTo(file, movedRows, "moved.txt");
            pool.append(file);
            const std::string where = std::to_string(ownRows) + " + " + std::to_string(movedRows);
            EXPECT_EQ(file.count(), 0u) << where;
            ASSERT_EQ(pool.count(), added.size()) << where;
            EXPECT_EQ(pool.spilled(), ownRows + movedRows > 500) << where;
            std::size_t seen = 0;
            EXPECT_TRUE(pool.replayViews([&](std::span<const PendingRows::View> views) {
                for (const PendingRows::View &view : views) {
                    const PendingRows::Row &expected = added.at(seen++);
                    EXPECT_EQ(view.text, expected.text) << where << " row " << seen;
                    EXPECT_EQ(view.hasSource, expected.hasSource) << where << " row " << seen;
                    EXPECT_EQ(view.path, expected.path) << where << " row " << seen;
                    EXPECT_EQ(view.line, expected.line) << where << " row " << seen;
                }
                return true;
            }));
            EXPECT_EQ(seen, added.size()) << where;
        }
    }
}
