/*
 * Checks WordPicker against a reference model built in this file. walkWords splits a chunk at
 * spaces and line feeds, drops carriage returns, and counts the line feeds before each word.
 * drawAsEver then draws from that list, making the same RandomSource calls in the same order. The
 * first test compares both the picks and the next random number over random chunks, kinds and
 * counts. The other tests check uniformity by chi-square over many seeds, the line counts carried
 * by picks, chunks with no words, and agreement with WordSplitter for a single pick.
 */
#include "draw/randomsource.h"
#include "draw/wordpicker.h"
#include "support/expectuniform.h"
#include "text/wordsplitter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// One reference pick: the word's text and how many line feeds the chunk held before the word
// began, so the first line gives 0.
struct Word
{
    std::string text;
    std::uint64_t lineFeedsBefore;
};

// The words a chunk holds, by a walk of the word rule; empty words left out when asked.
std::vector<Word> walkWords(const std::string &chunk, bool skipEmpty)
{
    std::vector<Word> words;
    // An empty chunk, or one of carriage returns only, yields no words at all, not one empty word;
    // for example "\r\r" gives an empty list.
    if (chunk.find_first_not_of('\r') == std::string::npos)
        return words;
    std::uint64_t lineFeeds = 0;
    std::string text;
    // The loop runs one past the end so that the last word is closed there: "a b" gives "a" and
    // "b", and "a " gives "a" and an empty word.
    for (std::size_t i = 0; i <= chunk.size(); ++i) {
        if (i == chunk.size() || chunk[i] == ' ' || chunk[i] == '\n') {
            if (!skipEmpty || !text.empty())
                words.push_back({text, lineFeeds});
            text.clear();
            // The count rises only after the word is stored, so a word ended by '\n' keeps its own
            // line; "a\nb" gives a@0 and b@1.
            lineFeeds += i < chunk.size() && chunk[i] == '\n';
        } else if (chunk[i] != '\r') {
            text.push_back(chunk[i]);
        }
    }
    return words;
}

// Chi-square of counts against equal expectations, with a bound no fair draw reaches (about p = 1e-7).
void expectChiSquareBelowLimit(const std::map<std::string, int> &counts, std::size_t cells, double total,
                               const std::string &what)
{
    // This is an assert so that a missing or extra cell stops the check, since the sum below only
    // sees cells that were drawn.
    ASSERT_EQ(counts.size(), cells) << what;
    const double expected = total / double(cells);
    double chiSquare = 0;
    for (const auto &[cell, count] : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    const double df = double(cells - 1);
    // Chi-square has mean df and variance 2·df, so the bound sits seven standard deviations above
    // the mean; with 6 cells, df = 5 and the bound is about 27.1.
    EXPECT_LT(chiSquare, df + 7 * std::sqrt(2 * df)) << what;
}

// The number of words skipped before the next kept one, a geometric count with keep chance
// `chance`, found by inversion: floor(ln U / ln(1 − chance)); with chance 0.5 and U = 0.3 this is
// floor(1.74) = 1.
double gapOf(RandomSource &random, double chance)
{
    // At a chance of 1 or more, every word is kept and no random number is drawn, which matters
    // for the count of numbers consumed.
    if (chance >= 1)
        return 0;
    // The integer lies in 1 … 2^53−1, so U is strictly between 0 and 1 and its logarithm is finite
    // and negative.
    const double fraction = double(random.randomNumberLong(1, (std::int64_t(1) << 53) - 1)) / double(1ull << 53);
    return std::floor(std::log(fraction) / std::log1p(-chance));
}

// The draws the word modes have always made from the walked list: a shuffle of every place, draws with
// replacement, or gaps between kept words; seeded outputs stay what they were only while these agree.
std::vector<Word> drawAsEver(RandomSource &random, const std::string &chunk, std::uint64_t count, bool skipEmpty,
                             const WordPicker::Kinds &kinds)
{
    const std::vector<Word> words = walkWords(chunk, skipEmpty);
    if (words.empty()) {
        // With no words: skipping empties gives nothing; otherwise, with a keep chance, one gap is
        // drawn and a positive gap skips the lone empty word. The short-circuit draws that gap
        // only when the chance is positive.
        if (skipEmpty || (kinds.probability > 0 && gapOf(random, kinds.probability) > 0))
            return {};
        // Otherwise one empty word is returned, or count of them when drawing with repeats.
        return std::vector<Word>(kinds.repeat ? std::size_t(count) : 1, Word{});
    }
    std::vector<Word> picks;
    if (kinds.probability > 0) {
        // Keep-chance mode walks the places, each step jumping past a drawn gap, and ignores
        // count; for example, gaps 2 then 0 over five words keep places 2 and 3.
        for (double at = gapOf(random, kinds.probability); at < double(words.size());
             at += 1 + gapOf(random, kinds.probability))
            picks.push_back(words[std::size_t(at)]);
        return picks;
    }
    if (kinds.repeat) {
        // Repeat mode makes count draws with replacement, each a uniform index over every word.
        for (std::uint64_t i = 0; i < count; ++i)
            picks.push_back(words[std::size_t(random.randomNumberLong(0, std::int64_t(words.size()) - 1))]);
        return picks;
    }
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t k = std::size_t(std::min<std::uint64_t>(count, words.size()));
    // A partial Fisher–Yates shuffle: each of the first k places swaps with a uniform later place,
    // giving k distinct places in random order. Three words with count 5 give k = 3, a full
    // permutation.
    for (std::size_t i = 0; i < k; ++i)
        std::swap(order[i], order[i + std::size_t(random.randomNumberLong(0, std::int64_t(words.size() - i) - 1))]);
    order.resize(k);
    // Sorting happens after the draws, so ordered and unordered modes consume the same random
    // numbers.
    if (kinds.inOrder)
        std::sort(order.begin(), order.end());
    for (const std::size_t place : order)
        picks.push_back(words[place]);
    return picks;
}

} // namespace

// Every kind and count, with and without empty words, on chunks of few letters and many empty words: the same
// picks, lines and random numbers as the walk of the word rule.
TEST(WordPicker, DrawsAsTheWalkOfEveryWordDrewForEveryKind)
{
    std::mt19937 generator(3);
    // The five kinds include the defaults and two keep chances: 0.05, which keeps few words, and
    // 0.7, which keeps most.
    const WordPicker::Kinds kinds[] = {{}, {false, 0, true}, {true, 0, false}, {false, 0.05, false}, {false, 0.7, false}};
    WordPicker picker;
    for (int round = 0; round < 300; ++round) {
        // Odd rounds take chunks of up to 3000 characters and even rounds up to 200. Two of the
        // six letters are spaces, so empty words are common.
        std::string chunk(generator() % (round % 2 ? 3000 : 200), ' ');
        for (char &c : chunk)
            c = "ab  \n\r"[generator() % 6];
        for (const WordPicker::Kinds &kind : kinds) {
            for (const std::uint64_t count : {std::uint64_t(1), std::uint64_t(5), std::uint64_t(400)}) {
                for (const bool skipEmpty : {false, true}) {
                    // Both sources share the seed, so matching picks require the picker to draw
                    // the same numbers in the same order as the reference.
                    RandomSource walked = RandomSource::seeded(std::uint64_t(round));
                    RandomSource mapped = RandomSource::seeded(std::uint64_t(round));
                    const std::vector<Word> wanted = drawAsEver(walked, chunk, count, skipEmpty, kind);
                    // One picker serves every round, so anything it keeps between calls must not
                    // change what it picks.
                    const std::vector<WordPicker::Pick> picks = picker.pick(mapped, chunk, count, skipEmpty, kind);
                    const std::string where = "round " + std::to_string(round) + " count " + std::to_string(count) +
                                              " skip " + std::to_string(skipEmpty) + " repeat " +
                                              std::to_string(kind.repeat) + " chance " +
                                              std::to_string(kind.probability) + " in order " +
                                              std::to_string(kind.inOrder);
                    ASSERT_EQ(picks.size(), wanted.size()) << where;
                    for (std::size_t i = 0; i < picks.size(); ++i) {
                        ASSERT_EQ(picks[i].text, wanted[i].text) << where << " pick " << i;
                        ASSERT_EQ(picks[i].lineFeedsBefore, wanted[i].lineFeedsBefore) << where << " pick " << i;
                    }
                    // Equal next numbers show that both sides consumed the same count of draws,
                    // which picks alone would not reveal.
                    EXPECT_EQ(mapped.randomNumberLong(0, 1000000), walked.randomNumberLong(0, 1000000))
                        << where << ": the same numbers consumed";
                }
            }
        }
    }
}

// Skipping empty words with their lines: each non-empty word (the same text on two lines counted apart) equally
// likely alone and in ordered pairs, never an empty one.
TEST(WordPicker, SkippingEmptyWordsDrawsTheOthersUniformlyWithTheirLines)
{
    // Six non-empty words: one@0, two@0, one@2, two@2, three@2 and four@4, among many empty words
    // made by doubled spaces and bare line breaks.
    const std::string chunk = " one  two\r\n\r \none two three \r\n\n four\r";
    WordPicker picker;
    std::map<std::string, int> singles, pairs;
    const int runs = 6000;
    for (int seed = 1; seed <= runs; ++seed) {
        RandomSource random = RandomSource::seeded(std::uint64_t(seed));
        const auto picks = picker.pick(random, chunk, 2, true);
        ASSERT_EQ(picks.size(), 2u);
        std::string pair;
        for (const WordPicker::Pick &pick : picks) {
            const std::string cell = pick.text + "@" + std::to_string(pick.lineFeedsBefore);
            ++singles[cell];
            pair += cell + " ";
        }
        ++pairs[pair];
    }
    std::vector<std::string> cells;
    for (const auto &[cell, count] : singles)
        cells.push_back(cell);
    EXPECT_EQ(cells, (std::vector<std::string>{"four@4", "one@0", "one@2", "three@2", "two@0", "two@2"}));
    // Each run gives two picks, so 2·runs single counts spread over six cells.
    expectChiSquareBelowLimit(singles, 6, 2 * runs, "single words");
    // Two distinct picks from six words in order give 6·5 = 30 possible pairs.
    expectChiSquareBelowLimit(pairs, 30, runs, "ordered pairs");
}

// One pick matches the plain mode's single draw for the same seed; picks carry their line counts;
// chunks with no words give nothing or one empty word; and two picks from three words are
// distinct, with each pair equally likely.
TEST(WordPicker, OnePickDrawsAsThePlainWordModesAndKPicksAreDistinct)
{
    const std::string chunk = "alpha  beta\r\ngamma\n\ndelta ";
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        RandomSource plain = RandomSource::seeded(seed);
        const std::uint64_t words = WordSplitter::countWords(chunk);
        // The plain mode draws one uniform index over all words, empty ones included, and takes
        // the word at that index.
        const std::string expected =
            WordSplitter::wordAt(chunk, std::uint64_t(plain.randomNumberLong(0, std::int64_t(words) - 1)));
        RandomSource random = RandomSource::seeded(seed);
        const auto picks = WordPicker().pick(random, chunk, 1, false);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].text, expected) << seed;
    }
    RandomSource random = RandomSource::seeded(9);
    WordPicker picker;
    // A count of 10 exceeds the four non-empty words, so every one of them is picked, and the map
    // checks each word's line count.
    auto all = picker.pick(random, chunk, 10, true);
    std::map<std::string, std::uint64_t> lines;
    for (const WordPicker::Pick &pick : all)
        lines[pick.text] = pick.lineFeedsBefore;
    EXPECT_EQ(lines, (std::map<std::string, std::uint64_t>{{"alpha", 0}, {"beta", 0}, {"gamma", 1}, {"delta", 3}}));
    EXPECT_TRUE(picker.pick(random, "\r\r", 3, true).empty()) << "nothing left gives nothing";
    EXPECT_EQ(picker.pick(random, "\r\r", 3, false).size(), 1u) << "an empty word, as the plain modes give";

    std::map<std::string, int> sets;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        RandomSource drawn = RandomSource::seeded(seed);
        auto picks = picker.pick(drawn, "a b c", 2, false);
        ASSERT_EQ(picks.size(), 2u);
        std::vector<std::string> texts = {picks[0].text, picks[1].text};
        // Sorting makes "ab" and "ba" one set, so only the three unordered pairs are counted.
        std::sort(texts.begin(), texts.end());
        ++sets[texts[0] + texts[1]];
    }
    expectUniform(sets, 3, 3000, "pairs of three words");
}
