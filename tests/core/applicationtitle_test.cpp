/*
 * Parameterized tests for ApplicationTitle::fromProductName: each TitleCase pairs a product name
 * with the title expected after words are cut from the end at spaces until 40 characters or fewer
 * remain. Each case's name becomes its test name.
 */
#include "core/applicationtitle.h"

#include <gtest/gtest.h>
#include <string>

namespace {
struct TitleCase
{
    const char *name;
    std::string productName;
    std::string title;
};

class ApplicationTitleCut : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(ApplicationTitleCut, CutsAtTheLastSpaceUntilFortyCharactersOrFewer)
{
    EXPECT_EQ(ApplicationTitle::fromProductName(GetParam().productName), GetParam().title);
}

// With the 50-character row (35, space, 7, space, 6) the first cut leaves 43 characters, the second 35.
const std::string thirtyFive(35, 'a');

// 20 a's, a space and 20 b's make 41 characters, and cutting at the last space leaves 20 a's. 41
// a's plus a space lose only the space, and a 45-character word without spaces is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationTitleCut,
    ::testing::Values(TitleCase{"short_name_kept", "Kestrand", "Kestrand"},
                      TitleCase{"exactly_forty_kept", std::string(20, 'a') + " " + std::string(19, 'b'),
                                std::string(20, 'a') + " " + std::string(19, 'b')},
                      TitleCase{"forty_one_loses_last_word", std::string(20, 'a') + " " + std::string(20, 'b'),
                                std::string(20, 'a')},
                      TitleCase{"fifty_loses_two_words", thirtyFive + " " + "sevenxx" + " " + "sixxxx", thirtyFive},
                      TitleCase{"trailing_space_is_a_cut", std::string(41, 'a') + " ", std::string(41, 'a')},
                      TitleCase{"long_word_without_space_kept", std::string(45, 'a'), std::string(45, 'a')},
                      TitleCase{"empty_kept", "", ""}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });
} // namespace
