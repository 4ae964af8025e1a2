#include "draw/keydraws.h"

#include "draw/randomsource.h"

#include <cmath>
#include <limits>

std::uint64_t KeyDraws::uniform(RandomSource &random)
{
    return std::uint64_t(random.randomNumberLong(std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max()));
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
