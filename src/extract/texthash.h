#pragma once

#include <cstdint>
#include <string_view>

// A 64-bit hash of bytes that stays the same across versions and machines: saved deals and line indexes name
// lines and file fingerprints by it. Not for defence against crafted collisions; two different lines share a
// value about once in 2^64 pairs.
class TextHash
{
public:
    static std::uint64_t of(std::string_view bytes, std::uint64_t seed = 0);
    // Mixes two values into one, so that (a, b) and (b, a) differ.
    static std::uint64_t combine(std::uint64_t a, std::uint64_t b);
};
