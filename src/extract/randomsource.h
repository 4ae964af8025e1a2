#pragma once

#include <cstdint>
#include <functional>

// The program's one source of randomness (RandomNumberLong lives here).
class RandomSource
{
public:
    using Timer = std::function<std::uint64_t()>;

    // timer: the value mixed into the state at every call; the default reads the clock.
    explicit RandomSource(Timer timer = {});
    // A run that --seed makes repeatable: the seed takes the timer's place.
    static RandomSource seeded(std::uint64_t seed);

    // Every value from lower to upper (both included) equally likely. Throws Failure when upper < lower.
    std::int64_t randomNumberLong(std::int64_t lowerbound, std::int64_t upperbound);

private:
    Timer m_timer;
    std::uint64_t m_state[4]{};
};
