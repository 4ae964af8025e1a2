#pragma once

#include "draw/dealorder.h"

#include <cstdint>
#include <optional>
#include <vector>

class RandomSource;

// The order in which a whole shuffle writes count lines, held as line numbers only, never as lines. Up to
// ExactLimit lines it is the very order a reservoir holding every line gives them (LineReservoir's shuffle, with
// the same draws from the run's source), so a seeded run writes what it wrote when it held the lines; every order
// is equally likely and the order costs four bytes a line. Beyond that the order is DealOrder's keyed Feistel
// network, seeded from the run's source, so memory does not grow with the lines.
class ShuffleOrder
{
public:
    static constexpr std::uint64_t ExactLimit = std::uint64_t(1) << 24;

    // exactLimit: the most lines shuffled whole (lower only to try the other way on few lines).
    ShuffleOrder(RandomSource &random, std::uint64_t count, std::uint64_t exactLimit = ExactLimit);

    std::uint64_t count() const { return m_count; }
    // The line (0-based) written at position (0-based, below count()).
    std::uint64_t at(std::uint64_t position) const
    {
        return m_dealt ? m_dealt->at(position) : m_order[std::size_t(position)];
    }

    // Whether the order is held whole (up to ExactLimit lines).
    bool held() const { return !m_dealt.has_value(); }
    // The order held whole, turned about: the position (0-based) of each line. The order is left empty.
    std::vector<std::uint32_t> takePositions();

private:
    std::uint64_t m_count = 0;
    std::vector<std::uint32_t> m_order;
    std::optional<DealOrder> m_dealt;
};
