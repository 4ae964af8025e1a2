#include "draw/dealorder.h"

#include "draw/splitmixstream.h"

#include <bit>
#include <cstring>

DealOrder::DealOrder(std::uint64_t count, std::uint64_t seed, std::uint64_t exactLimit) : m_count(count)
{
    SplitMixStream stream(seed);
    if (count <= exactLimit) {
        m_exact = true;
        m_stream = stream.state();
        return;
    }
    const unsigned bits = unsigned(std::bit_width(count - 1));
    m_halfBits = (bits + 1) / 2;
    for (std::uint64_t &key : m_keys)
        key = stream.next();
}

void DealOrder::shuffleThrough(std::uint64_t position) const
{
    if (m_places.size() == 0) {
        m_places = MemoryBlock(std::size_t(m_count) * sizeof(std::uint32_t));
        std::memset(m_places.data(), 0, m_places.size());
    }
    auto *places = reinterpret_cast<std::uint32_t *>(m_places.data());
    const auto cardAt = [&](std::uint64_t place) { return places[place] ? places[place] - 1 : std::uint32_t(place); };
    SplitMixStream stream(m_stream);
    // Forward Fisher-Yates: position i takes a card of those not yet placed. The last position has one left.
    for (; m_steps <= position && m_steps < m_count; ++m_steps) {
        const std::uint64_t i = m_steps;
        if (i + 1 == m_count) {
            places[i] = cardAt(i) + 1;
            continue;
        }
        const std::uint64_t j = i + stream.below(m_count - i);
        const std::uint32_t here = cardAt(i);
        places[i] = cardAt(j) + 1;
        places[j] = here + 1;
    }
    m_stream = stream.state();
}

std::uint64_t DealOrder::at(std::uint64_t position) const
{
    if (m_exact) {
        if (position >= m_steps)
            shuffleThrough(position);
        return reinterpret_cast<const std::uint32_t *>(m_places.data())[position] - 1;
    }
    // Cycle walking: a permutation of the power of four, applied until the value falls inside the deck, is a
    // permutation of the deck; the domain is under four times the deck, so few steps are needed.
    std::uint64_t value = position;
    do
        value = permute(value);
    while (value >= m_count);
    return value;
}

std::uint64_t DealOrder::permute(std::uint64_t value) const
{
    const std::uint64_t mask = (std::uint64_t(1) << m_halfBits) - 1;
    std::uint64_t left = value >> m_halfBits;
    std::uint64_t right = value & mask;
    for (const std::uint64_t key : m_keys) {
        const std::uint64_t next = left ^ (SplitMixStream::mix(key ^ right) & mask);
        left = right;
        right = next;
    }
    return (left << m_halfBits) | right;
}

std::uint64_t DealOrder::roundSeed(std::uint64_t seed, std::uint64_t round, std::uint64_t deckKey)
{
    return SplitMixStream::mix(SplitMixStream::mix(SplitMixStream::mix(seed ^ 0x6b657374ULL) + round) + deckKey);
}
