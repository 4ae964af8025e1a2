/*
 * Checks that ResultList keeps each row's source through removals and forgets it on clear, showing
 * sourced rows as "path:line:text". It also checks that ResultListRowSink gives a source only to
 * the row that follows it.
 */
#include "results/resultlist.h"
#include "results/resultlistrowsink.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ResultList, EachRowKeepsItsSourceThroughRemovesAndRowsWithoutOne)
{
    ResultList list;
    list.append("before");
    list.appendWithSource("red", "dir/a.txt", 4);
    list.appendMany({"bare1", "bare2"});
    list.appendWithSource("blue", "b:c.txt", 9);

    EXPECT_EQ(list.snapshot(), (std::vector<std::string>{"before", "dir/a.txt:4:red", "bare1", "bare2",
                                                         "b:c.txt:9:blue"}));
    // Indexes are 1-based: removing 1 drops "before", then removing 2 drops "bare1", leaving red,
    // bare2 and blue.
    list.removeAt(1);
    list.removeAt(2);
    ASSERT_EQ(list.count(), 3);
    ASSERT_NE(list.sourceAt(1), nullptr);
    EXPECT_EQ(list.sourceAt(1)->path, "dir/a.txt");
    EXPECT_EQ(list.sourceAt(1)->line, 4u);
    EXPECT_EQ(list.bareTextAt(1), "red");
    EXPECT_EQ(list.sourceAt(2), nullptr);
    EXPECT_EQ(list.bareTextAt(2), "bare2");
    EXPECT_EQ(list.bareTextAt(3), "blue") << "a colon in the name is the name's";

    list.clear();
    list.append("after");
    EXPECT_EQ(list.sourceAt(1), nullptr) << "a clear forgets the sources";
}

TEST(ResultListRowSink, ARowAfterItsSourceTakesItAndTheNextOneDoesNot)
{
    ResultList list;
    ResultListRowSink sink(list);
    sink.setSource("f.txt", 2);
    sink.appendText("two");
    sink.appendRow("plain");
    sink.setSource("g.txt", 7);
    // appendRows takes the pending source just as appendText does.
    sink.appendRows({"seven"});
    EXPECT_EQ(list.snapshot(), (std::vector<std::string>{"f.txt:2:two", "plain", "g.txt:7:seven"}));
}
} // namespace
