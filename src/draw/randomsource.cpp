#include "draw/randomsource.h"

#include "core/failure.h"

#include <chrono>
#include <random>
#include <string>

namespace {

std::uint64_t splitMix64(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A finaliser unrelated to splitMix64, so that mixing in a timer value equal to the seed cannot cancel the
// state words the seed produced.
std::uint64_t murmurMix(std::uint64_t z)
{
    z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdULL;
    z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return z ^ (z >> 33);
}

std::uint64_t rotateLeft(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

std::uint64_t readClock()
{
    return std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace

RandomSource::RandomSource(Timer timer) : m_timer(timer ? std::move(timer) : Timer(readClock))
{
    std::random_device entropy;
    for (std::uint64_t &word : m_state) {
        std::uint64_t mixed = (std::uint64_t(entropy()) << 32) ^ entropy() ^ readClock();
        word = splitMix64(mixed);
    }
}

RandomSource::RandomSource(SeedTag, std::uint64_t seed) : m_timer([seed] { return seed; }), m_seed(seed)
{
    std::uint64_t x = seed;
    for (std::uint64_t &word : m_state)
        word = splitMix64(x);
}

RandomSource RandomSource::seeded(std::uint64_t seed)
{
    return RandomSource(SeedTag{}, seed);
}

void RandomSource::mixIn(std::uint64_t value)
{
    // Adding (not assigning) keeps what the state already holds, so two calls within one timer tick still
    // draw independently; the addition also breaks the generator's linearity over the timer value.
    // A seeded source mixes in the same value every time: its two mixes are worked out once.
    if (!m_mixed || value != m_mixedValue) {
        m_mixed = true;
        m_mixedValue = value;
        m_mixes[0] = murmurMix(value ^ 0x2545f4914f6cdd1dULL);
        m_mixes[1] = murmurMix(value + 0x6a09e667f3bcc909ULL);
    }
    m_state[0] += m_mixes[0];
    m_state[1] ^= m_mixes[1];
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
        m_state[0] = 0x9e3779b97f4a7c15ULL; // the one state xoshiro cannot leave
}

std::uint64_t RandomSource::next()
{
    const std::uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotateLeft(m_state[3], 45);
    return result;
}

std::int64_t RandomSource::randomNumberLong(std::int64_t lowerbound, std::int64_t upperbound)
{
    if (upperbound < lowerbound)
        throw Failure(Failure::InvalidCall, "Invalid procedure call or argument: random range " +
                                                std::to_string(lowerbound) + " to " + std::to_string(upperbound));
    // A seeded source's timer gives its seed: read directly, a draw among millions costs no call through it.
    mixIn(m_seed ? *m_seed : m_timer());
    // The count of values; 0 stands for the whole 64-bit range.
    const std::uint64_t span = std::uint64_t(upperbound) - std::uint64_t(lowerbound) + 1;
    std::uint64_t offset;
    if (span == 0) {
        offset = next();
    } else {
        // Lemire's multiply-and-reject: the high word of x * span is uniform once the low words below
        // 2^64 mod span are thrown away.
        unsigned __int128 product = (unsigned __int128)next() * span;
        std::uint64_t low = std::uint64_t(product);
        if (low < span) {
            const std::uint64_t threshold = (0 - span) % span;
            while (low < threshold) {
                product = (unsigned __int128)next() * span;
                low = std::uint64_t(product);
            }
        }
        offset = std::uint64_t(product >> 64);
    }
    return std::int64_t(std::uint64_t(lowerbound) + offset);
}
