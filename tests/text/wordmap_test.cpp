/*
 * Compares WordMap with walkWords, a byte-by-byte statement of the word rule. Spaces and line
 * feeds end words, CRs vanish inside words, and a chunk of nothing but CRs has no words at all.
 * Each chunk is assigned to one reused map in both skip modes. The map's word count, line-feed
 * count, and the start, end, lineFeedsBefore and text of every located word must match the walk.
 * ByteScanner::setVectorsEnabled is global state: the border test runs both scanning paths and
 * restores the vector path afterwards.
 */
#include "input/bytescanner.h"
#include "text/wordmap.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct Expected
{
    std::string text;
    std::size_t start;
    std::size_t end;
    // Line feeds strictly before start: in "a\nb" the word "b" has start 2, end 3 and 1 line feed
    // before it.
    std::uint64_t lineFeedsBefore;
};

// The word rule walked byte by byte: every word, or those that are more than CRs.
std::vector<Expected> walkWords(const std::string &chunk, bool skipEmpty)
{
    std::vector<Expected> words;
    if (chunk.find_first_not_of('\r') == std::string::npos)
        return words;
    std::size_t start = 0;
    std::uint64_t lineFeeds = 0, lineFeedsAtStart = 0;
    std::string text;
    // Running to i == size closes the last word, so a chunk ending in a separator yields a
    // trailing empty word: " " gives two empty words, spans 0..0 and 1..1.
    for (std::size_t i = 0; i <= chunk.size(); ++i) {
        if (i == chunk.size() || chunk[i] == ' ' || chunk[i] == '\n') {
            if (!skipEmpty || !text.empty())
                words.push_back({text, start, i, lineFeedsAtStart});
            text.clear();
            // Counted after the word is pushed, so a word's own closing line feed is not before
            // it.
            lineFeeds += i < chunk.size() && chunk[i] == '\n';
            start = i + 1;
            lineFeedsAtStart = lineFeeds;
        } else if (chunk[i] != '\r') {
            text.push_back(chunk[i]);
        }
    }
    return words;
}

void expectMapsAsTheWalk(WordMap &map, const std::string &chunk, const std::string &where)
{
    for (const bool skipEmpty : {false, true}) {
        const std::vector<Expected> wanted = walkWords(chunk, skipEmpty);
        map.assign(chunk, skipEmpty);
        ASSERT_EQ(map.words(), wanted.size()) << where << " skip " << skipEmpty;
        // The line-feed count is of the whole chunk and does not change with skipEmpty.
        EXPECT_EQ(map.lineFeeds(), std::uint64_t(std::count(chunk.begin(), chunk.end(), '\n'))) << where;
        std::vector<std::uint64_t> all(wanted.size());
        std::iota(all.begin(), all.end(), 0);
        std::vector<WordMap::Word> found;
        map.locate(all, found);
        ASSERT_EQ(found.size(), wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const std::string what = where + " skip " + std::to_string(skipEmpty) + " word " + std::to_string(i);
            ASSERT_EQ(found[i].start, wanted[i].start) << what;
            ASSERT_EQ(found[i].end, wanted[i].end) << what;
            ASSERT_EQ(found[i].lineFeedsBefore, wanted[i].lineFeedsBefore) << what;
            ASSERT_EQ(map.text(found[i]), wanted[i].text) << what;
        }
    }
}

} // namespace

// Runs of CRs that carry an empty word over a 64-byte border, a chunk that ends on one, separators on both sides
// of a border: the places where the masks' carries can go wrong.
TEST(WordMap, CountsAndFindsTheWordsOfTheWordRuleAtTheBordersOfItsMasks)
{
    // 63 bytes plus one more fill a 64-byte block exactly, so the next byte opens a new block; 70
    // CRs are longer than a block, so their run always crosses a border.
    const std::string x63(63, 'x'), cr70(70, '\r');
    struct Case
    {
        const char *name;
        std::string chunk;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only CRs", "\r\r\r"},
        {"only separators", "  \n "},
        {"CRs between separators", " \r\r\n\r"},
        {"CR run across a border", x63 + " " + cr70 + " y"},
        {"CR run to the end across a border", x63 + " " + cr70},
        {"word across a border", x63 + "\r\rabc d"},
        {"separator last in a block", x63 + " " + x63 + " "},
        {"chunk of 64 ending on a separator", x63 + "\n"},
        {"chunk of 128 ending on a CR", x63 + " " + x63 + "\r"},
        {"separator first in a block", x63 + "x " + x63 + "\n\n"},
    };
    WordMap map;
    for (const bool vectors : {true, false}) {
        ByteScanner::setVectorsEnabled(vectors);
        for (const Case &c : cases)
            expectMapsAsTheWalk(map, c.chunk, std::string(c.name) + " vectors " + std::to_string(vectors));
    }
    // Later tests rely on the vector path being on again.
    ByteScanner::setVectorsEnabled(true);
}

TEST(WordMap, AgreesWithTheWalkOnRandomChunksOfFewLetters)
{
    std::mt19937 generator(11);
    WordMap map; // reused, as the word modes reuse it: a longer chunk before must leave nothing behind
    for (int round = 0; round < 400; ++round) {
        // A fixed seed keeps the rounds repeatable; up to 699 bytes span as many as eleven 64-byte
        // blocks.
        std::string chunk(generator() % 700, ' ');
        // Mostly CRs in some chunks, so that their runs meet the borders.
        const char *alphabet = round % 3 == 0 ? "\r\r\r\r a\n" : "ab \n\r";
        for (char &c : chunk)
            c = alphabet[generator() % (round % 3 == 0 ? 7 : 5)];
        expectMapsAsTheWalk(map, chunk, "round " + std::to_string(round));
    }
}

TEST(WordMap, LocatesRepeatedAndSparseIndexesInOneSweep)
{
    std::string chunk;
    for (int i = 0; i < 5000; ++i)
        chunk += "w" + std::to_string(i) + (i % 7 == 6 ? "\n" : " ");
    WordMap map;
    map.assign(chunk, true);
    ASSERT_EQ(map.words(), 5000u);
    std::vector<WordMap::Word> found;
    map.locate({0, 0, 3, 4999}, found);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(map.text(found[0]), "w0");
    EXPECT_EQ(map.text(found[1]), "w0");
    EXPECT_EQ(map.text(found[2]), "w3");
    EXPECT_EQ(map.text(found[3]), "w4999");
    // Line feeds follow words 6, 13, …, 4998, that is 7k+6 for k = 0..713, so 714 precede w4999.
    // The trailing space leaves an empty last word, which skipEmpty drops, keeping the count at
    // 5000.
    EXPECT_EQ(found[3].lineFeedsBefore, 714u);
}
