#include "draw/dealcards.h"
#include "draw/dealdeck.h"
#include "draw/randomsource.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::uint64_t> cardsOf(const std::vector<std::string> &lines)
{
    DealCards cards;
    for (const std::string &line : lines)
        cards.add(line);
    return cards.take();
}

std::vector<std::uint64_t> sortedCards(const std::vector<std::uint64_t> &cards, const std::set<std::size_t> &places)
{
    std::vector<std::uint64_t> chosen;
    for (const std::size_t place : places)
        chosen.push_back(cards[place]);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// The chi-square value a uniform draw exceeds with probability 1e-6 (Wilson-Hilferty, z = 4.753).
double chiSquareLimit(int degrees)
{
    const double k = degrees;
    const double term = 1 - 2 / (9 * k) + 4.753 * std::sqrt(2 / (9 * k));
    return k * term * term * term;
}

double chiSquare(const std::map<std::size_t, int> &counts, std::size_t buckets, int draws)
{
    const double expected = double(draws) / double(buckets);
    double sum = 0;
    for (const auto &[place, count] : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum + double(buckets - counts.size()) * expected;
}

} // namespace

// At every point of a round each card still to come is equally likely, and a dealt card never comes: over many
// seeds, from decks with none, some and all but one of their cards dealt.
TEST(DealDeck, DealsEachUndealtCardEquallyLikely)
{
    const std::vector<std::uint64_t> cards = cardsOf({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    for (const std::set<std::size_t> &dealt :
         {std::set<std::size_t>{}, {0, 3, 4, 11}, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}}) {
        const int draws = 60000;
        std::map<std::size_t, int> counts;
        for (int seed = 0; seed < draws; ++seed) {
            DealDeck deck(1, sortedCards(cards, dealt));
            RandomSource random = RandomSource::seeded(std::uint64_t(seed) * 7919 + 1);
            const std::vector<std::size_t> picked = deck.deal(cards, 1, random);
            ASSERT_EQ(picked.size(), 1u);
            ASSERT_FALSE(dealt.count(picked[0])) << "a dealt card came again";
            ++counts[picked[0]];
        }
        const std::size_t undealt = cards.size() - dealt.size();
        EXPECT_EQ(counts.size(), undealt);
        if (undealt > 1) {
            EXPECT_LT(chiSquare(counts, undealt, draws), chiSquareLimit(int(undealt) - 1)) << dealt.size() << " dealt";
        }
    }
}

// One card at a time, a round gives every card exactly once, then the next round starts with all of them.
TEST(DealDeck, RoundDealsEveryCardOnceOverManySeeds)
{
    const std::vector<std::uint64_t> cards = cardsOf({"one", "two", "three", "two", "", "six", "seven"});
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        DealDeck deck;
        RandomSource random = RandomSource::seeded(seed);
        std::multiset<std::size_t> seen;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            for (const std::size_t place : deck.deal(cards, 1, random))
                seen.insert(place);
            EXPECT_EQ(deck.status(cards).left, cards.size() - i - 1);
        }
        ASSERT_EQ(seen.size(), cards.size());
        EXPECT_EQ(std::set<std::size_t>(seen.begin(), seen.end()).size(), cards.size()) << "seed " << seed;
        EXPECT_EQ(deck.round(), 1u);
        deck.deal(cards, 1, random);
        EXPECT_EQ(deck.round(), 2u);
        EXPECT_EQ(deck.status(cards).left, cards.size() - 1);
    }
}

// A call for several cards across a round's end deals the rest of the round, then goes on in a new round with
// cards it has not given yet.
TEST(DealDeck, SeveralCardsAcrossTheRoundsEndNeverRepeatWithinTheCall)
{
    const std::vector<std::uint64_t> cards = cardsOf({"a", "b", "c", "d", "e", "f"});
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        DealDeck deck(4, sortedCards(cards, {0, 1, 2, 3}));
        RandomSource random = RandomSource::seeded(seed);
        const std::vector<std::size_t> picked = deck.deal(cards, 5, random);
        ASSERT_EQ(picked.size(), 5u);
        EXPECT_EQ(std::set<std::size_t>(picked.begin(), picked.end()).size(), 5u) << "seed " << seed;
        EXPECT_EQ(std::set<std::size_t>(picked.begin(), picked.begin() + 2), (std::set<std::size_t>{4, 5}));
        EXPECT_EQ(deck.round(), 5u);
        EXPECT_EQ(deck.status(cards).left, 3u);
    }
    // More cards than the deck holds: every card once, then the round goes on.
    DealDeck deck;
    RandomSource random = RandomSource::seeded(5);
    const std::vector<std::size_t> picked = deck.deal(cards, 8, random);
    EXPECT_EQ(std::set<std::size_t>(picked.begin(), picked.begin() + 6).size(), 6u);
    EXPECT_EQ(deck.round(), 2u);
    EXPECT_EQ(deck.status(cards).left, 4u);
}

namespace {

struct EditCase
{
    const char *name;
    std::vector<std::string> before;
    std::set<std::size_t> dealtBefore;
    std::vector<std::string> after;
    std::set<std::size_t> undealtAfter;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealDeckEdits : public testing::TestWithParam<EditCase>
{
};

} // namespace

// After an edit the round goes on with exactly the lines it has not dealt: what the edit added or changed joins
// them, what it deleted leaves, and nothing else resets.
TEST_P(DealDeckEdits, GoOnWithTheLinesNotDealt)
{
    const EditCase &c = GetParam();
    const std::vector<std::uint64_t> before = cardsOf(c.before);
    const std::vector<std::uint64_t> after = cardsOf(c.after);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        DealDeck deck(3, sortedCards(before, c.dealtBefore));
        EXPECT_EQ(deck.status(after).left, c.undealtAfter.size());
        RandomSource random = RandomSource::seeded(seed);
        const std::vector<std::size_t> rest = deck.deal(after, c.undealtAfter.size(), random);
        EXPECT_EQ(std::set<std::size_t>(rest.begin(), rest.end()), c.undealtAfter);
        EXPECT_EQ(deck.round(), 3u);
        EXPECT_EQ(deck.status(after).left, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DealDeckEdits,
    testing::Values(EditCase{"Added", {"a", "b", "c"}, {0}, {"a", "b", "x", "c"}, {1, 2, 3}},
                    EditCase{"DealtLineDeleted", {"a", "b", "c"}, {0}, {"b", "c"}, {0, 1}},
                    EditCase{"UndealtLineDeleted", {"a", "b", "c"}, {0}, {"a", "c"}, {1}},
                    EditCase{"DealtLineEdited", {"a", "b", "c"}, {0, 2}, {"a!", "b", "c"}, {0, 1}},
                    EditCase{"Reordered", {"a", "b", "c", "d"}, {0, 3}, {"d", "c", "a", "b"}, {1, 3}},
                    EditCase{"DuplicateAdded", {"a", "b"}, {0}, {"a", "b", "a"}, {1, 2}},
                    EditCase{"DuplicatesDealtThenOneDeleted", {"a", "a", "b"}, {0, 1}, {"b", "a"}, {0}},
                    EditCase{"OneOfThreeEqualLinesDeleted", {"a", "b", "a", "a"}, {0, 3}, {"a", "b", "a"}, {1, 2}},
                    EditCase{"EverythingReplaced", {"a", "b"}, {0, 1}, {"x", "y"}, {0, 1}}),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });
