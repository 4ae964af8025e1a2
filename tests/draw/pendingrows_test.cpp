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
