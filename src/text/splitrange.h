#pragma once

#include "text/byterange.h"

#include <cstdint>
#include <optional>
#include <vector>

// One of N byte ranges of the listed files taken together, cut the way distributed engines cut input splits: a
// line belongs to the range in which its first byte lies, so the N ranges hold every line exactly once whatever
// N. An empty file is one line that starts where the file stands; one at the very end belongs to the last range.
class SplitRange
{
public:
    // part counts from 0 and is below parts; sizes are the listed files' sizes in list order.
    SplitRange(std::uint64_t part, std::uint64_t parts, std::vector<std::uint64_t> sizes);

    std::uint64_t total() const { return m_total; }
    // Where the lines this range owns start inside file (0-based in list order), as offsets into that file, or
    // nothing when no line of it is this range's. For an empty file the bytes are [0, 1): its one line starts at 0.
    std::optional<ByteRange> bytesOf(std::size_t file) const;

private:
    std::vector<std::uint64_t> m_sizes;
    std::vector<std::uint64_t> m_starts; // each file's first byte among all files' bytes
    std::uint64_t m_total = 0;
    std::uint64_t m_lower = 0;
    // Past the last byte: the last range also owns an empty file at the very end.
    unsigned __int128 m_upper = 0;
};
