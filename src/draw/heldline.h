#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A line a draw keeps: its text, what it was read from (an index the sampler gives its files) and its 1-based line.
struct HeldLine
{
    std::string text;
    std::size_t source = 0;
    std::uint64_t line = 0;

    // Input order: by source, then by line.
    static bool before(const HeldLine &a, const HeldLine &b)
    {
        return a.source != b.source ? a.source < b.source : a.line < b.line;
    }
};
