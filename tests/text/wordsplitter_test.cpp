#include "input/bytescanner.h"
#include "text/wordsplitter.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace {

struct WordsCase
{
    const char *name;
    std::string text;
    std::vector<std::string> words;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitIntoWords : public testing::TestWithParam<WordsCase>
{
};

std::string wordsCaseName(const testing::TestParamInfo<WordsCase> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(SplitIntoWords, FollowsTheWordRule)
{
    const WordsCase &c = GetParam();
    EXPECT_EQ(WordSplitter::splitIntoWords(c.text), c.words);
    // The counting form agrees with the list, word for word.
    ASSERT_EQ(WordSplitter::countWords(c.text), c.words.size());
    for (std::size_t k = 0; k < c.words.size(); ++k)
        EXPECT_EQ(WordSplitter::wordAt(c.text, k), c.words[k]) << "word " << k;
}

INSTANTIATE_TEST_SUITE_P(Rule, SplitIntoWords,
                         testing::Values(WordsCase{"EmptyTextNoWords", "", {}},
                                         WordsCase{"OnlyCarriageReturnsNoWords", "\r\r\r", {}},
                                         WordsCase{"OneWord", "alone", {"alone"}},
                                         WordsCase{"SingleSpaces", "a b c", {"a", "b", "c"}},
                                         WordsCase{"DoubleSpaceGivesEmptyWord", "a  b", {"a", "", "b"}},
                                         WordsCase{"SpacesAtBothEnds", " a ", {"", "a", ""}},
                                         WordsCase{"LoneCrJoins", "one\rtwo", {"onetwo"}},
                                         WordsCase{"CrlfSeparates", "one\r\ntwo", {"one", "two"}},
                                         WordsCase{"LfSeparates", "one\ntwo", {"one", "two"}},
                                         WordsCase{"TrailingCrlfGivesEmptyWord", "w1 w2\r\n", {"w1", "w2", ""}},
                                         WordsCase{"TabsAndFormFeedsStayInside", "a\tb\fc d", {"a\tb\fc", "d"}},
                                         WordsCase{"OnlyOneSpace", " ", {"", ""}}),
                         wordsCaseName);

TEST(ByteScanner, VectorPathsAgreeWithPlainLoopsAtEveryLengthAndAlignment)
{
    std::mt19937 generator(5);
    std::string text(5000, ' ');
    for (char &c : text)
        c = " \n\rab\t"[generator() % 6];
    for (bool vectors : {true, false}) {
        ByteScanner::setVectorsEnabled(vectors);
        for (std::size_t start : {0, 1, 31, 33}) {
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
                const std::string where = "vectors " + std::to_string(vectors) + " start " + std::to_string(start) +
                                          " length " + std::to_string(length);
                EXPECT_EQ(ByteScanner::countLineFeeds(data, length), lineFeeds) << where;
                const ByteScanner::WordBytes counts = ByteScanner::countWordBytes(data, length);
                EXPECT_EQ(counts.separators, separators) << where;
                EXPECT_EQ(counts.carriageReturns, carriageReturns) << where;
                for (std::size_t n = 1; n <= separatorAt.size(); n += 1 + n / 8)
                    ASSERT_EQ(ByteScanner::findNthSeparator(data, length, n), separatorAt[n - 1]) << where;
                EXPECT_EQ(ByteScanner::findNthSeparator(data, length, separatorAt.size() + 1), length) << where;
                for (std::size_t n = 1; n <= lineFeedAt.size(); n += 1 + n / 8)
                    ASSERT_EQ(ByteScanner::findNthLineFeed(data, length, n), lineFeedAt[n - 1]) << where;
                EXPECT_EQ(ByteScanner::findNthLineFeed(data, length, lineFeedAt.size() + 1), length) << where;
            }
        }
    }
    ByteScanner::setVectorsEnabled(true);
}
