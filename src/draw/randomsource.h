#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The program's one source of randomness (RandomNumberLong lives here): a xoshiro256** generator whose state
// takes in a timer value at every call, and an unbiased bounded draw over 64-bit ranges.
class RandomSource
{
public:
    using Timer = std::function<std::uint64_t()>;

    // timer: the value mixed into the state at every call; the default reads the clock. The initial state
    // comes from the system's entropy source.
    explicit RandomSource(Timer timer = {});
    // A repeatable source: the initial state is derived from the seed, and the seed takes the timer's place.
    static RandomSource seeded(std::uint64_t seed);

    // Every value from lower to upper (both included) equally likely. Throws Failure (invalid call) when
    // upper < lower.
    std::int64_t randomNumberLong(std::int64_t lowerbound, std::int64_t upperbound);

private:
    struct SeedTag
    {
    };
    RandomSource(SeedTag, std::uint64_t seed);

    void mixIn(std::uint64_t value);
    std::uint64_t next();

    Timer m_timer;
    std::optional<std::uint64_t> m_seed; // what m_timer gives, when it is a seed
    std::uint64_t m_state[4]{};
    // The last value mixed in, and what it mixed to.
    bool m_mixed = false;
    std::uint64_t m_mixedValue = 0;
    std::uint64_t m_mixes[2]{};
};
