/*
 * Builds random sources around a timer; a seeded source gets a timer that returns the seed at
 * every call.
 */
#include "extract/randomsource.h"

RandomSource::RandomSource(Timer timer) : m_timer(std::move(timer)) {}

RandomSource RandomSource::seeded(std::uint64_t seed)
{
    return RandomSource([seed] { return seed; });
}

std::int64_t RandomSource::randomNumberLong(std::int64_t lowerbound, std::int64_t)
{
    return lowerbound; // filled in with the engine
}
