#pragma once

#include "draw/splitmixstream.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class RandomSource;

// The order in which a whole shuffle writes count lines, never held as lines. Up to ExactLimit lines it is held as
// line numbers, four bytes a line: the very order a reservoir holding every line gives them (LineReservoir's
// shuffle, with the same draws from the run's source), so a seeded run writes what it wrote when it held the
// lines. Beyond that the order is scattered: each line, taken in input order, goes to one of a number of buckets
// drawn uniformly, and each bucket is then shuffled on its own; the buckets written one after another give every
// order of the lines with the same chance (for a given order, each split into bucket sizes is met by exactly one
// scattering and one shuffle of each bucket, and the chance of that does not depend on the order), and nothing of
// the order is held but a bucket at a time. Both ways the draws come from the run's source.
class ShuffleOrder
{
public:
    static constexpr std::uint64_t ExactLimit = std::uint64_t(1) << 24;

    // exactLimit: the most lines shuffled whole (lower only to try the other way on few lines).
    ShuffleOrder(RandomSource &random, std::uint64_t count, std::uint64_t exactLimit = ExactLimit);

    std::uint64_t count() const { return m_count; }
    // Whether the order is held whole (up to ExactLimit lines).
    bool held() const { return !m_scattered.has_value(); }

    // Held: the line (0-based) written at position (0-based, below count()).
    std::uint64_t at(std::uint64_t position) const { return m_order[std::size_t(position)]; }
    // Held: the order turned about, the position (0-based) of each line. The order is left empty.
    std::vector<std::uint32_t> takePositions();

    // Scattered: the bucket of the next line in input order, out of buckets.
    std::uint64_t scatter(std::uint64_t buckets) { return m_scattered->below(buckets); }
    // Scattered: the lines of a bucket, in the order scattered into it, put in random order (Fisher-Yates). The
    // buckets are shuffled once every line was scattered, in their order.
    template <typename Entry> void shuffleBucket(std::vector<Entry> &entries)
    {
        for (std::size_t i = entries.size(); i > 1; --i)
            std::swap(entries[i - 1], entries[std::size_t(m_scattered->below(i))]);
    }

private:
    std::uint64_t m_count = 0;
    std::vector<std::uint32_t> m_order;
    std::optional<SplitMixStream> m_scattered;
};
