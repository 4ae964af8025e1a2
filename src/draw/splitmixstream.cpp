/*
 * Implements splitmix64's finaliser and an unbiased bounded draw from the stream.
 */
#include "draw/splitmixstream.h"

std::uint64_t SplitMixStream::mix(std::uint64_t value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

std::uint64_t SplitMixStream::below(std::uint64_t bound)
{
    // threshold is 2^64 mod bound, and products whose low word falls below it are redrawn; for
    // example, bound 3 gives threshold 1.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const unsigned __int128 product = (unsigned __int128)next() * bound;
        if (std::uint64_t(product) >= threshold)
            return std::uint64_t(product >> 64);
    }
}
