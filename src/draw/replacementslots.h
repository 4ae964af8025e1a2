#pragma once

#include "draw/heldline.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class RandomSource;

// count independent draws with replacement, each line drawn with probability proportional to its weight, in one
// pass: each draw is a one-line weighted reservoir. A draw holding a line chosen when the weights so far summed to
// W is next replaced when the sum passes W / u (u uniform in (0, 1]), since it keeps its line through a sum S with
// chance W / S; so a line costs one comparison, and a draw a few replacements over the whole input.
class ReplacementSlots
{
public:
    ReplacementSlots(RandomSource &random, std::uint64_t count);

    // A line of weight > 0.
    void offer(double weight, std::string_view text, std::size_t source, std::uint64_t line);
    // The draws in the order they were made; empty when no line was offered. The slots are left empty.
    std::vector<HeldLine> take();

private:
    RandomSource *m_random;
    std::uint64_t m_count;
    double m_total = 0;
    std::vector<HeldLine> m_slots;
    // (the weight sum at which the slot is next replaced, slot), a min-heap.
    std::vector<std::pair<double, std::size_t>> m_due;
};
