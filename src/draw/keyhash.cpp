/*
 * Hashes a key's bytes with XXH64 under a seed, and turns a keep probability into the hash bound
 * below which keys are kept.
 */
#include "draw/keyhash.h"

#include <cmath>
#include <limits>
#include <xxhash.h>

std::uint64_t KeyHash::of(std::string_view key, std::uint64_t seed)
{
    return XXH64(key.data(), key.size(), seed);
}

std::uint64_t KeyHash::bound(double probability)
{
    if (probability >= 1)
        return std::numeric_limits<std::uint64_t>::max();
    // ldexp multiplies by 2^64 exactly, so p = 0.5 gives the bound 2^63: half of all hashes fall
    // below it.
    return std::uint64_t(std::ldexp(probability, 64));
}
