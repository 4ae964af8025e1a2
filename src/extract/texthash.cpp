/*
 * Hashes bytes to 64 bits in two lanes of multiply-and-shift mixing joined by a final mix, and
 * combines two hashes so that their order matters.
 */
#include "extract/texthash.h"

#include <cstring>

namespace {

constexpr std::uint64_t Multiplier = 0x9fb21c651e98df25ULL;

std::uint64_t finish(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Little-endian whatever the machine, so saved values mean the same everywhere.
std::uint64_t loadWord(const unsigned char *bytes, std::size_t count)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i)
        word |= std::uint64_t(bytes[i]) << (8 * i);
    return word;
}

} // namespace

std::uint64_t TextHash::of(std::string_view bytes, std::uint64_t seed)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    // Two lanes halve the chain of multiplications a long text waits on.
    std::uint64_t a = finish(seed ^ 0x243f6a8885a308d3ULL) ^ size;
    std::uint64_t b = finish(seed + 0x13198a2e03707344ULL);
    std::size_t at = 0;
    // Each 16-byte block gives its first 8 bytes to lane a and its next 8 to lane b.
    for (; at + 16 <= size; at += 16) {
        a = (a ^ loadWord(data + at, 8)) * Multiplier;
        b = (b ^ loadWord(data + at + 8, 8)) * Multiplier;
        a ^= a >> 29;
        b ^= b >> 29;
    }
    // An 8-byte remainder goes to a. Any last 1 to 7 bytes go to b with their count in the top
    // byte, so "a" and "a\0" hash differently although their loaded words are equal.
    if (at + 8 <= size) {
        a = (a ^ loadWord(data + at, 8)) * Multiplier;
        a ^= a >> 29;
        at += 8;
    }
    if (at < size) {
        b = (b ^ loadWord(data + at, size - at) ^ (std::uint64_t(size - at) << 56)) * Multiplier;
        b ^= b >> 29;
    }
    return finish(a ^ finish(b));
}

std::uint64_t TextHash::combine(std::uint64_t a, std::uint64_t b)
{
    return finish(finish(a) + b * Multiplier + 0x452821e638d01377ULL);
}
