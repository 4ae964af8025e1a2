#pragma once

#include "draw/smallestkeys.h"

#include <cstdint>
#include <string_view>
#include <vector>

class RandomSource;

// count lines drawn by weight without replacement, one after another, each next line with probability
// proportional to its weight among the lines left (successive sampling): each line's key is the exponential time
// -ln(u) / w, and the count smallest keys are the draws in the order made. In log form, since u^(1/w) underflows
// for small weights. Once count lines are held with largest key T, no line gets in until the weights summed past
// an exponential amount of rate T, which is drawn at once; the line that crosses it gets a key drawn below T. So
// most lines cost an addition, not a logarithm.
class WeightedSample
{
public:
    WeightedSample(RandomSource &random, std::uint64_t count);

    // A line of weight > 0.
    void offer(double weight, std::string_view text, std::size_t source, std::uint64_t line);
    // The draws in the order made, with their keys; the sample is left empty.
    std::vector<SmallestKeys<double>::Entry> take();

private:
    void drawJump();

    RandomSource &m_random;
    SmallestKeys<double> m_keys;
    double m_weightToPass = 0;
};
