/*
 * Checks each ByteScanner function against plain byte-by-byte loops over the same random text,
 * once with vectors enabled and once with them disabled. For every start offset and length, the
 * loops build the expected counts, the positions of separators (space or line feed) and of line
 * feeds, the ends of non-empty lines and per-64-byte bit masks, and every scanner result is
 * compared with them. The vector setting is global, so the test switches it back on before it
 * returns.
 */
#include "input/bytescanner.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

TEST(ByteScanner, VectorPathsAgreeWithPlainLoopsAtEveryLengthAndAlignment)
{
    std::mt19937 generator(5);
    std::string text(5000, ' ');
    // Two of the eight characters are line feeds and two are carriage returns, so CR-LF pairs,
    // lone CRs and runs of empty lines all occur; a tab is not a separator.
    for (char &c : text)
        c = " \n\rab\t\n\r"[generator() % 8];
    for (bool vectors : {true, false}) {
        ByteScanner::setVectorsEnabled(vectors);
        // Offsets 1, 31 and 33 move the data off whatever alignment the string's buffer has.
        for (std::size_t start : {0, 1, 31, 33}) {
            // Lengths one under, at and one over 64 and 128 leave tails shorter than a block, and
            // 0 checks empty input.
            for (std::size_t length : {0, 1, 63, 64, 65, 127, 128, 129, 4000}) {
                const char *data = text.data() + start;
                std::uint64_t lineFeeds = 0, separators = 0, carriageReturns = 0;
                std::vector<std::size_t> separatorAt, lineFeedAt;
                for (std::size_t i = 0; i < length; ++i) {
                    if (data[i] == '\n')
                        lineFeedAt.push_back(i);
                    if (data[i] == '\n' || data[i] == ' ')
                        separatorAt.push_back(i);
                    lineFeeds += data[i] == '\n';
                    carriageReturns += data[i] == '\r';
                }
                separators = separatorAt.size();
                // Empty lines by the line rule: nothing, or a lone CR, before the line feed.
                std::uint64_t emptyLines = 0;
                std::vector<ByteScanner::LineSearch> nonEmptyEnds; // where each line that is not empty ends
                for (std::size_t i = 0, start = 0, feeds = 0; i < length; ++i) {
                    if (data[i] != '\n')
                        continue;
                    // A lone CR before the line feed still makes the line empty: "\r\n" is empty,
                    // while "\r\r\n" is not, since its line feed is two bytes past the start.
                    const bool empty = i == start || (i == start + 1 && data[start] == '\r');
                    emptyLines += empty;
                    ++feeds;
                    if (!empty)
                        nonEmptyEnds.push_back({i + 1, feeds, emptyLines});
                    start = i + 1;
                }
                const std::string where = "vectors " + std::to_string(vectors) + " start " + std::to_string(start) +
                                          " length " + std::to_string(length);
                EXPECT_EQ(ByteScanner::countLineFeeds(data, length), lineFeeds) << where;
                const ByteScanner::WordBytes counts = ByteScanner::countWordBytes(data, length);
                EXPECT_EQ(counts.separators, separators) << where;
                EXPECT_EQ(counts.carriageReturns, carriageReturns) << where;
                EXPECT_EQ(ByteScanner::countEmptyLines(data, length), emptyLines) << where;
                // The step grows with n (1 to 8 one by one, then 10, 12, 14, 16, 19, ...), so
                // thousands of separators stay quick while the first ones are each checked.
                for (std::size_t n = 1; n <= separatorAt.size(); n += 1 + n / 8)
                    ASSERT_EQ(ByteScanner::findNthSeparator(data, length, n), separatorAt[n - 1]) << where;
                // Asking for one more than there are must give length, meaning not found.
                EXPECT_EQ(ByteScanner::findNthSeparator(data, length, separatorAt.size() + 1), length) << where;
                for (std::size_t n = 1; n <= lineFeedAt.size(); n += 1 + n / 8)
                    ASSERT_EQ(ByteScanner::findNthLineFeed(data, length, n), lineFeedAt[n - 1]) << where;
                EXPECT_EQ(ByteScanner::findNthLineFeed(data, length, lineFeedAt.size() + 1), length) << where;
                for (std::size_t n = 1; n <= nonEmptyEnds.size() + 1; n += n <= nonEmptyEnds.size() ? 1 + n / 8 : 1) {
                    const ByteScanner::LineSearch wanted = n <= nonEmptyEnds.size()
                                                               ? nonEmptyEnds[n - 1]
                                                               : ByteScanner::LineSearch{length, lineFeeds, emptyLines};
                    const ByteScanner::LineSearch found = ByteScanner::findNthNonEmptyLine(data, length, n);
                    ASSERT_EQ(found.end, wanted.end) << where << " line " << n;
                    ASSERT_EQ(found.lineFeeds, wanted.lineFeeds) << where << " line " << n;
                    ASSERT_EQ(found.emptyLines, wanted.emptyLines) << where << " line " << n;
                }
                // Filled with ones first, so that a mask left unwritten or a bit past the end shows.
                const std::size_t blocks = length / 64 + 1;
                std::vector<std::uint64_t> separatorMask(blocks, ~0ull), lineFeedMask(blocks, ~0ull),
                    carriageReturnMask(blocks, ~0ull);
                ByteScanner::maskWordBytes(data, length,
                                           {separatorMask.data(), lineFeedMask.data(), carriageReturnMask.data()});
                std::vector<std::uint64_t> separatorsWanted(blocks), lineFeedsWanted(blocks), crsWanted(blocks);
                for (std::size_t i = 0; i < length; ++i) {
                    // Byte i sets bit i % 64 of word i / 64: byte 65 is bit 1 of word 1.
                    const std::uint64_t bit = 1ull << (i % 64);
                    separatorsWanted[i / 64] |= data[i] == ' ' || data[i] == '\n' ? bit : 0;
                    lineFeedsWanted[i / 64] |= data[i] == '\n' ? bit : 0;
                    crsWanted[i / 64] |= data[i] == '\r' ? bit : 0;
                }
                EXPECT_EQ(separatorMask, separatorsWanted) << where;
                EXPECT_EQ(lineFeedMask, lineFeedsWanted) << where;
                EXPECT_EQ(carriageReturnMask, crsWanted) << where;
            }
        }
    }
    // Leaves the global setting on for whichever test runs next.
    ByteScanner::setVectorsEnabled(true);
}
