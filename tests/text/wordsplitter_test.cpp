/*
 * Checks the three forms of WordSplitter against one table of texts. splitIntoWords must give the
 * listed words, countWords their number, and wordAt each word by index. Together these pin down
 * one word rule: spaces and line feeds separate, a lone CR is dropped inside a word, and a text of
 * only CRs has no words.
 */
#include "text/wordsplitter.h"

#include <gtest/gtest.h>
#include <ostream>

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
    // The count is asserted rather than expected, because on a mismatch the loop below would index
    // past the listed words.
    EXPECT_EQ(WordSplitter::splitIntoWords(c.text), c.words);
    // The counting form agrees with the list, word for word.
    ASSERT_EQ(WordSplitter::countWords(c.text), c.words.size());
    for (std::size_t k = 0; k < c.words.size(); ++k)
        EXPECT_EQ(WordSplitter::wordAt(c.text, k), c.words[k]) << "word " << k;
}

// Every separator opens a new word, so leading, trailing or doubled separators give empty words
// and a single space gives two. A CR before a line feed merges into it, tabs and form feeds are
// ordinary word bytes, and empty text has no words.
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
