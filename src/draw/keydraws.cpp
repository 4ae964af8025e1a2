/*
 * Turns the signed 64-bit draws of a RandomSource into the keys, fractions, exponential times and
 * geometric gaps that the keyed draws give their lines.
 */
#include "draw/keydraws.h"

#include "draw/randomsource.h"

#include <cmath>
#include <limits>

std::uint64_t KeyDraws::uniform(RandomSource &random)
{
    return std::uint64_t(
        random.randomNumberLong(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
}

double KeyDraws::openUnit(RandomSource &random)
{
    constexpr std::int64_t Steps = std::int64_t(1) << 53;
    return double(random.randomNumberLong(1, Steps)) / double(Steps);
}

double KeyDraws::exponential(RandomSource &random, double weight)
{
    return -std::log(openUnit(random)) / weight;
}

std::uint64_t KeyDraws::below(RandomSource &random, std::uint64_t bound)
{
    // randomNumberLong draws over signed ranges: the span from the lowest value gives every 64-bit bound.
    constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
    // Shifts the range [0, bound - 1] down by 2^63. For bound 3 the span is Lowest to Lowest + 2,
    // giving 0 to 2. A bound of 0 wraps bound - 1 to 2^64 - 1, which gives the full range.
    const std::int64_t upper = std::int64_t(std::uint64_t(Lowest) + (bound - 1));
    return std::uint64_t(random.randomNumberLong(Lowest, upper)) - std::uint64_t(Lowest);
}

std::uint64_t KeyDraws::gap(RandomSource &random, double chance)
{
    if (chance >= 1)
        return 0;
    if (chance <= 0)
        return std::numeric_limits<std::uint64_t>::max();
    // Inverts the geometric distribution. For chance 0.5 and u 0.3, ln 0.3 / ln 0.5 is about 1.74,
    // which floors to 1 failure.
    const double failures = std::floor(std::log(openUnit(random)) / std::log1p(-chance));
    // A gap past the uint64 range, or NaN, counts as never.
    return failures >= 0 && failures < 1.8e19 ? std::uint64_t(failures) : std::numeric_limits<std::uint64_t>::max();
}
