#pragma once

#include <cstdint>
#include <limits>

// Bytes of one file, from begin (included) to end (excluded), as offsets into the file. The unit the readers read
// a part of a file by, a split cuts the listed files into, and a partial sample says where its lines were read.
struct ByteRange
{
    std::uint64_t begin = 0;
    std::uint64_t end = 0;

    // A whole file, whatever its size: read on to its end.
    static constexpr ByteRange wholeFile() { return {0, std::numeric_limits<std::uint64_t>::max()}; }
    bool operator==(const ByteRange &) const = default;
};
