#pragma once

#include <cstdint>

class RandomSource;

// The random keys the keyed draws give their lines.
class KeyDraws
{
public:
    // Every 64-bit value equally likely.
    static std::uint64_t uniform(RandomSource &random);
    // A uniform number in (0, 1], in steps of 2^-53: never 0, so its logarithm is finite.
    static double openUnit(RandomSource &random);
    // -ln(u) / weight for a uniform u: an exponential time of rate weight (> 0). The smallest K of such keys are a
    // successive weighted sample; in log form, since u^(1/weight) rounds to 0 for small weights.
    static double exponential(RandomSource &random, double weight);
    // Every value from 0 to bound - 1 equally likely (bound > 0).
    static std::uint64_t below(RandomSource &random, std::uint64_t bound);
    // The failures before the first success of chance (0 < chance <= 1), drawn at once: how many lines a draw
    // lets pass before one gets in. UINT64_MAX stands for never.
    static std::uint64_t gap(RandomSource &random, double chance);
};
