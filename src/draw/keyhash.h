#pragma once

#include <cstdint>
#include <string_view>

// The seeded hash that decides a key's fate: XXH64 of the key's bytes, with the run's seed (0 without one) as
// XXH64's seed. It is frozen like the seeded draws are: the same key and seed give the same hash on every machine
// and in every later version, so a key is kept or left alike across runs, files and partitions.
class KeyHash
{
public:
    static std::uint64_t of(std::string_view key, std::uint64_t seed);
    // The hashes below which a key is kept with probability p (0 < p <= 1): floor(p * 2^64), every hash for 1.
    static std::uint64_t bound(double probability);
    static bool kept(std::uint64_t hash, std::uint64_t bound, double probability)
    {
        return probability >= 1 || hash < bound;
    }
};
