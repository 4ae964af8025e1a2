#pragma once

#include <cstdint>

// A small counter-based generator (splitmix64) for draws that must come out the same on every machine and in every
// later version, as saved decks and seeded runs rely on: its whole state is one number, so a draw can be resumed
// from a saved state.
class SplitMixStream
{
public:
    explicit SplitMixStream(std::uint64_t seed) : m_state(seed) {}

    // splitmix64's finaliser: well mixed, and a pure function of its input.
    static std::uint64_t mix(std::uint64_t value);

    std::uint64_t state() const { return m_state; }
    std::uint64_t next()
    {
        m_state += 0x9e3779b97f4a7c15ULL;
        return mix(m_state);
    }
    // Every value below bound equally likely (bound above 0): the multiply-and-reject of Lemire.
    std::uint64_t below(std::uint64_t bound);

private:
    std::uint64_t m_state;
};
