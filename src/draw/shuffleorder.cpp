#include "draw/shuffleorder.h"

#include "draw/randomsource.h"

ShuffleOrder::ShuffleOrder(RandomSource &random, std::uint64_t count, std::uint64_t exactLimit) : m_count(count)
{
    if (count > exactLimit || count > UINT32_MAX) {
        const std::uint64_t high = std::uint64_t(random.randomNumberLong(0, INT64_MAX));
        const std::uint64_t low = std::uint64_t(random.randomNumberLong(0, INT64_MAX));
        m_scattered.emplace((high << 32) ^ low);
        return;
    }
    m_order.resize(std::size_t(count));
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = std::uint32_t(i);
    // Backward Fisher-Yates, draw for draw the reservoir's shuffle of its picks held in input order.
    for (std::size_t i = m_order.size(); i > 1; --i) {
        const std::int64_t j = random.randomNumberLong(0, std::int64_t(i) - 1);
        std::swap(m_order[i - 1], m_order[std::size_t(j)]);
    }
}

std::vector<std::uint32_t> ShuffleOrder::takePositions()
{
    // Scattered into a second array: the writes do not wait on one another, where turning the order about in
    // place follows its cycles one cache miss after another.
    std::vector<std::uint32_t> positions(m_order.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        positions[m_order[i]] = std::uint32_t(i);
    m_order = std::vector<std::uint32_t>();
    return positions;
}
