#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A 64-bit hash of bytes that stays the same across versions and machines: saved deals and line indexes name
// lines and file fingerprints by it. Not for defence against crafted collisions; two different lines share a
// value about once in 2^64 pairs.
class TextHash
{
public:
    static std::uint64_t of(std::string_view bytes, std::uint64_t seed = 0);

    // of() over a text of a size known at the start, given in parts: every part but the last a whole number of
    // 16-byte steps. The value is the one of() gives for the whole, so a long text can be hashed a little at a
    // time through a small buffer.
    class InParts
    {
    public:
        explicit InParts(std::uint64_t size, std::uint64_t seed = 0);
        void add(std::string_view part);
        std::uint64_t end(std::string_view last);

    private:
        std::uint64_t m_a;
        std::uint64_t m_b;
    };
    // A hash as saved files write it: sixteen lower-case hexadecimal digits.
    static std::string hexText(std::uint64_t hash);
    // Mixes two values into one, so that (a, b) and (b, a) differ.
    static std::uint64_t combine(std::uint64_t a, std::uint64_t b);
};
