#include "draw/randomsource.h"
#include "draw/wordpicker.h"
#include "support/expectuniform.h"
#include "text/wordsplitter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

TEST(WordPicker, OnePickDrawsAsThePlainWordModesAndKPicksAreDistinct)
{
    const std::string chunk = "alpha  beta\r\ngamma\n\ndelta ";
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        RandomSource plain = RandomSource::seeded(seed);
        const std::uint64_t words = WordSplitter::countWords(chunk);
        const std::string expected =
            WordSplitter::wordAt(chunk, std::uint64_t(plain.randomNumberLong(0, std::int64_t(words) - 1)));
        RandomSource random = RandomSource::seeded(seed);
        const auto picks = WordPicker().pick(random, chunk, 1, false);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].text, expected) << seed;
    }
    RandomSource random = RandomSource::seeded(9);
    WordPicker picker;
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
        std::sort(texts.begin(), texts.end());
        ++sets[texts[0] + texts[1]];
    }
    expectUniform(sets, 3, 3000, "pairs of three words");
}
