/*
 * Tests collapsing doubled '/' separators. Pairs inside a path shrink to one, while a leading pair
 * is kept, so "//server//share//f" becomes "//server/share/f".
 */
#include "filelist/pathcleanup.h"

#include <gtest/gtest.h>

TEST(PathCleanup, RemoveDoubleBackslashes)
{
    struct Case
    {
        const char *name;
        std::string in;
        std::string out;
    };
    // Runs of three or four come out as two, not one, as "a///b" and "a////b" show.
    const Case cases[] = {
        {"pair after a folder", "/home/a//b.txt", "/home/a/b.txt"},
        {"root written with a pair", "//", "//"},
        {"empty stays empty", "", ""},
        {"four separators alone", "////", "//"},
        {"network path keeps its prefix", "//server//share//f", "//server/share/f"},
        {"absolute path keeps its one leading separator", "/x//y", "/x/y"},
        {"three leading separators", "///x", "//x"},
        {"run of three inside", "a///b", "a//b"},
        {"run of four inside", "a////b", "a//b"},
        {"relative without pairs", "a/b/c", "a/b/c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathCleanup::collapseDoubledSeparators(c.in), c.out) << c.name;
}
