#include "core/failure.h"
#include "draw/randomsource.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

struct BoundsCase
{
    const char *name;
    std::int64_t lower;
    std::int64_t upper;
};

// Test names and failure messages show the case by its name, not its bytes.
void PrintTo(const BoundsCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<BoundsCase> &info)
{
    return info.param.name;
}

class RandomSourceBounds : public testing::TestWithParam<BoundsCase>
{
};

} // namespace

// Every value equally likely: each count within five standard deviations of its expectation, which a uniform
// draw misses about once in two million buckets and a draw that favours or starves any value cannot meet.
TEST_P(RandomSourceBounds, DrawsEveryValueUniformlyWithinTheBounds)
{
    const BoundsCase c = GetParam();
    RandomSource random = RandomSource::seeded(20210831);
    const int draws = 200000;
    std::map<std::int64_t, int> counts;
    for (int i = 0; i < draws; ++i) {
        const std::int64_t value = random.randomNumberLong(c.lower, c.upper);
        ASSERT_GE(value, c.lower);
        ASSERT_LE(value, c.upper);
        ++counts[value];
    }
    const double n = double(c.upper - c.lower + 1);
    const double p = 1.0 / n;
    const double expected = draws * p;
    const double tolerance = 5 * std::sqrt(draws * p * (1 - p)) + 1;
    ASSERT_EQ(counts.size(), std::size_t(n)) << "every value comes up";
    for (const auto &[value, count] : counts)
        EXPECT_NEAR(count, expected, tolerance) << "value " << value;
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomSourceBounds,
                         testing::Values(BoundsCase{"ZeroToOne", 0, 1}, BoundsCase{"ZeroToNine", 0, 9},
                                         BoundsCase{"FiveToSeven", 5, 7}, BoundsCase{"ZeroToZero", 0, 0},
                                         BoundsCase{"AcrossZero", -3, 3}),
                         caseName);

TEST(RandomSource, ReachesEveryPartOfARangeWiderThanSinglePrecision)
{
    // 2^24 + 1 indexes and more: a single-precision draw can only give even values up there.
    const std::int64_t upper = (std::int64_t(1) << 24) * 10 + 7;
    RandomSource random = RandomSource::seeded(7);
    const int draws = 100000;
    int odd = 0;
    int aboveSingle = 0;
    std::map<std::int64_t, int> sixteenths;
    for (int i = 0; i < draws; ++i) {
        const std::int64_t value = random.randomNumberLong(0, upper);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, upper);
        odd += int(value & 1);
        aboveSingle += value > (std::int64_t(1) << 24);
        ++sixteenths[value * 16 / (upper + 1)];
    }
    const double sigma = std::sqrt(draws * 0.25);
    EXPECT_NEAR(odd, draws / 2, 5 * sigma) << "odd and even values alike";
    EXPECT_NEAR(aboveSingle, draws * 0.9, 5 * std::sqrt(draws * 0.09));
    ASSERT_EQ(sixteenths.size(), 16u);
    for (const auto &[part, count] : sixteenths)
        EXPECT_NEAR(count, draws / 16.0, 5 * std::sqrt(draws / 16.0 * 15 / 16)) << "part " << part;
}

TEST(RandomSource, HandlesTheWholeSixtyFourBitRange)
{
    RandomSource random = RandomSource::seeded(3);
    int negative = 0;
    for (int i = 0; i < 1000; ++i)
        negative += random.randomNumberLong(INT64_MIN, INT64_MAX) < 0;
    EXPECT_NEAR(negative, 500, 5 * std::sqrt(250.0));
    EXPECT_EQ(random.randomNumberLong(INT64_MAX, INT64_MAX), INT64_MAX);
}

TEST(RandomSource, RefusesAnUpperBoundBelowTheLowerAtOnce)
{
    RandomSource random = RandomSource::seeded(1);
    try {
        random.randomNumberLong(0, -1);
        FAIL() << "no failure";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.number(), Failure::InvalidCall);
    }
}

TEST(RandomSource, SameSeedGivesTheSameDrawsAndOtherSeedsOthers)
{
    auto drawsOf = [](RandomSource random) {
        std::vector<std::int64_t> values;
        for (int i = 0; i < 50; ++i)
            values.push_back(random.randomNumberLong(0, 1'000'000'000'000));
        return values;
    };
    EXPECT_EQ(drawsOf(RandomSource::seeded(42)), drawsOf(RandomSource::seeded(42)));
    EXPECT_NE(drawsOf(RandomSource::seeded(42)), drawsOf(RandomSource::seeded(43)));
    EXPECT_NE(drawsOf(RandomSource()), drawsOf(RandomSource())) << "unseeded sources start from fresh entropy";
}

TEST(RandomSource, FirstDrawsOfDifferentSeedsAreUniform)
{
    // What a user sees of --seed: one pick per run, each run with its own seed.
    const int seeds = 20000;
    int ones = 0;
    for (int seed = 0; seed < seeds; ++seed)
        ones += int(RandomSource::seeded(std::uint64_t(seed)).randomNumberLong(0, 1));
    EXPECT_NEAR(ones, seeds / 2, 5 * std::sqrt(seeds * 0.25));
}

TEST(RandomSource, MixesTheTimerIntoTheStateAtEveryCallWithoutReplacingIt)
{
    // A timer that never moves, as many calls within one tick: the draws must still differ.
    int timerReads = 0;
    RandomSource random([&] {
        ++timerReads;
        return std::uint64_t(12345);
    });
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < 100; ++i)
        ++seen[random.randomNumberLong(0, 1'000'000)];
    EXPECT_EQ(timerReads, 100);
    EXPECT_GT(seen.size(), 95u);
}
