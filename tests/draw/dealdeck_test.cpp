#include "draw/dealdeck.h"
#include "draw/dealorder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The chi-square value a uniform draw exceeds with probability 1e-6 (Wilson-Hilferty, z = 4.753).
double chiSquareLimit(int degrees)
{
    const double k = degrees;
    const double term = 1 - 2 / (9 * k) + 4.753 * std::sqrt(2 / (9 * k));
    return k * term * term * term;
}

template <typename Key> double chiSquare(const std::map<Key, int> &counts, std::size_t buckets, int draws)
{
    const double expected = double(draws) / double(buckets);
    double sum = 0;
    for (const auto &[key, count] : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum + double(buckets - counts.size()) * expected;
}

// The seeds of a run with a fixed seed, as the deal sampler derives them.
DealDeck::SeedFor fixedSeeds(std::uint64_t seed)
{
    return [seed](std::uint64_t round) { return DealOrder::roundSeed(seed, round, 42); };
}

// The orders of rounds dealt one card per call from a fresh deck of cards cards, all under one fixed seed.
std::vector<std::vector<std::uint64_t>> roundsDealtOneByOne(std::uint64_t cards, int rounds, std::uint64_t seed)
{
    const DealDeck::SeedFor seeds = fixedSeeds(seed);
    DealDeck deck(cards, seeds(1));
    std::vector<std::vector<std::uint64_t>> orders;
    orders.resize(std::size_t(rounds));
    for (auto &order : orders) {
        for (std::uint64_t i = 0; i < cards; ++i)
            order.push_back(deck.deal(1, seeds).at(0));
    }
    return orders;
}

} // namespace

// Under one fixed seed every round is a uniformly random order, whatever the round before it was, and the same
// seed from a fresh deck deals the same sequence again.
TEST(DealDeck, RoundsUnderOneSeedAreUniformIndependentOrdersThatRepeat)
{
    const int rounds = 24 * 24 * 120;
    const std::vector<std::vector<std::uint64_t>> orders = roundsDealtOneByOne(4, rounds, 7);
    std::map<std::vector<std::uint64_t>, int> single;
    std::map<std::pair<std::vector<std::uint64_t>, std::vector<std::uint64_t>>, int> pairs;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        ASSERT_EQ(std::set<std::uint64_t>(orders[i].begin(), orders[i].end()).size(), 4u) << "round " << i;
        ++single[orders[i]];
        if (i % 2 == 1)
            ++pairs[{orders[i - 1], orders[i]}];
    }
    EXPECT_LT(chiSquare(single, 24, rounds), chiSquareLimit(23));
    EXPECT_LT(chiSquare(pairs, 24 * 24, rounds / 2), chiSquareLimit(24 * 24 - 1));
    EXPECT_EQ(roundsDealtOneByOne(4, 50, 7), std::vector<std::vector<std::uint64_t>>(orders.begin(), orders.begin() + 50));
}

// Runs with different seeds deal a fresh deck's first round in every order equally often.
TEST(DealDeck, FirstRoundsOverManySeedsTakeEveryOrderEquallyOften)
{
    const int seeds = 720 * 25;
    std::map<std::vector<std::uint64_t>, int> counts;
    for (int seed = 0; seed < seeds; ++seed)
        ++counts[roundsDealtOneByOne(6, 1, std::uint64_t(seed) * 7919 + 3).front()];
    EXPECT_EQ(counts.size(), 720u);
    EXPECT_LT(chiSquare(counts, 720, seeds), chiSquareLimit(719));
}

// A call for several cards across a round's end deals the rest of the round, then goes on in the new round with
// cards it has not given; the cards it gave wait at the new round's end.
TEST(DealDeck, SeveralCardsAcrossTheRoundsEndNeverRepeatWithinTheCall)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const DealDeck::SeedFor seeds = fixedSeeds(seed);
        DealDeck deck(6, seeds(1));
        const std::vector<std::uint64_t> first = deck.deal(4, seeds);
        const std::vector<std::uint64_t> picked = deck.deal(5, seeds);
        ASSERT_EQ(picked.size(), 5u);
        EXPECT_EQ(std::set<std::uint64_t>(picked.begin(), picked.end()).size(), 5u) << "seed " << seed;
        std::set<std::uint64_t> round1(first.begin(), first.end());
        round1.insert(picked.begin(), picked.begin() + 2);
        EXPECT_EQ(round1.size(), 6u);
        EXPECT_EQ(deck.round(), 2u);
        EXPECT_EQ(deck.status().left, 3u);
        // The rest of round 2: the cards it has not dealt, among them those the call gave before it began.
        std::set<std::uint64_t> round2Rest{0, 1, 2, 3, 4, 5};
        for (std::size_t i = 2; i < picked.size(); ++i)
            round2Rest.erase(picked[i]);
        const std::vector<std::uint64_t> rest = deck.deal(3, seeds);
        EXPECT_EQ(std::set<std::uint64_t>(rest.begin(), rest.end()), round2Rest);
        EXPECT_EQ(deck.status().left, 0u);
    }
    // More cards than the deck holds: every card once, then the round goes on.
    DealDeck deck(6, 1);
    const std::vector<std::uint64_t> picked = deck.deal(8, fixedSeeds(5));
    EXPECT_EQ(std::set<std::uint64_t>(picked.begin(), picked.begin() + 6).size(), 6u);
    EXPECT_EQ(deck.round(), 2u);
    EXPECT_EQ(deck.status().left, 4u);
}

// Cards that do not take part are passed over, counted nowhere, and a deck without any deals nothing.
TEST(DealDeck, PassesOverWhatIsNoCard)
{
    const DealDeck::IsCard even = [](std::uint64_t card) { return card % 2 == 0; };
    DealDeck deck(7, 9);
    EXPECT_EQ(deck.status(even).total, 4u);
    const std::vector<std::uint64_t> picked = deck.deal(4, fixedSeeds(3), even);
    EXPECT_EQ(std::set<std::uint64_t>(picked.begin(), picked.end()), (std::set<std::uint64_t>{0, 2, 4, 6}));
    EXPECT_EQ(deck.status(even).left, 0u);
    EXPECT_EQ(deck.round(), 1u);

    DealDeck none(5, 9);
    EXPECT_TRUE(none.deal(3, fixedSeeds(3), [](std::uint64_t) { return false; }).empty());
    EXPECT_TRUE(DealDeck(0, 9).deal(3, fixedSeeds(3)).empty());
}

namespace {

struct LayoutCase
{
    const char *name;
    std::uint64_t before;         // cards
    std::uint64_t dealtBefore;    // cards dealt before the change
    std::uint64_t after;          // cards
    std::vector<DealDeck::Segment> kept;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class DealDeckLayouts : public testing::TestWithParam<LayoutCase>
{
};

} // namespace

// Laid out anew, the round goes on with exactly the cards it has not dealt: the kept cards that were dealt stay
// dealt where they now lie, every other card is to come, and the round's number stays.
TEST_P(DealDeckLayouts, GoOnWithTheCardsNotDealt)
{
    const LayoutCase &c = GetParam();
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const DealDeck::SeedFor seeds = fixedSeeds(seed);
        DealDeck deck(c.before, seeds(1));
        const std::vector<std::uint64_t> first = deck.deal(std::size_t(c.dealtBefore), seeds);
        const std::set<std::uint64_t> dealt(first.begin(), first.end());
        std::set<std::uint64_t> expected;
        for (std::uint64_t card = 0; card < c.after; ++card)
            expected.insert(card);
        for (const DealDeck::Segment &segment : c.kept) {
            for (std::uint64_t i = 0; i < segment.length; ++i) {
                if (dealt.count(segment.oldStart + i))
                    expected.erase(segment.newStart + i);
            }
        }
        DealDeck laid = deck.rebased(c.after, c.kept, seed * 31);
        EXPECT_EQ(laid.status().left, expected.size());
        const std::vector<std::uint64_t> rest = laid.deal(expected.size(), seeds);
        EXPECT_EQ(std::set<std::uint64_t>(rest.begin(), rest.end()), expected);
        EXPECT_EQ(laid.round(), 1u);
        EXPECT_EQ(laid.status().left, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DealDeckLayouts,
    testing::Values(LayoutCase{"LinesAppended", 5, 3, 8, {{0, 0, 5}}},
                    LayoutCase{"FileJoinedBefore", 5, 2, 9, {{0, 4, 5}}},
                    LayoutCase{"FileReplaced", 6, 4, 6, {}},
                    LayoutCase{"FileLeft", 8, 5, 3, {{5, 0, 3}}},
                    LayoutCase{"HeaderTakenOut", 100, 70, 99, {{1, 0, 99}}},
                    LayoutCase{"ManyWords", 3000, 1700, 3100, {{0, 100, 3000}}}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

// A deck too large to shuffle whole still gets every card once a round, in an order its seed alone decides.
TEST(DealOrder, OfALargeDeckIsAPermutationItsSeedRepeats)
{
    const std::uint64_t count = 300007;
    const DealOrder order(count, 77, 0);
    std::vector<bool> seen(count);
    for (std::uint64_t position = 0; position < count; ++position) {
        const std::uint64_t card = order.at(position);
        ASSERT_LT(card, count);
        ASSERT_FALSE(seen[card]) << "card " << card << " twice";
        seen[card] = true;
    }
    const DealOrder again(count, 77, 0);
    const DealOrder other(count, 78, 0);
    int same = 0;
    for (std::uint64_t position = 0; position < 1000; ++position) {
        EXPECT_EQ(again.at(position), order.at(position));
        same += other.at(position) == order.at(position) ? 1 : 0;
    }
    EXPECT_LT(same, 5);
}
