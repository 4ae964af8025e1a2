#include "draw/repeatdraws.h"

#include "draw/randomsource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace {
constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();
} // namespace

RepeatDraws::RepeatDraws(RandomSource &random, std::uint64_t count) : m_random(random)
{
    // Every reservoir takes the first line.
    m_slots.resize(std::size_t(count));
    m_waiting.reserve(std::size_t(count));
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        m_waiting.push_back({0, slot});
}

std::uint64_t RepeatDraws::linesToPass() const
{
    if (m_waiting.empty())
        return Never;
    return m_waiting.front().first - m_seen;
}

void RepeatDraws::pass(std::uint64_t lines)
{
    m_seen += lines;
}

std::uint64_t RepeatDraws::drawNextLine()
{
    // Once n lines went by, the next one a reservoir takes is line floor(n / u) (0-based): it skips past line m
    // with chance n / (m + 1).
    constexpr std::int64_t Steps = std::int64_t(1) << 53;
    const double u = double(m_random.randomNumberLong(1, Steps - 1)) / double(Steps);
    const double next = std::floor(double(m_seen) / u);
    return next < 1.8e19 ? std::max(std::uint64_t(next), m_seen) : Never;
}

void RepeatDraws::take(std::string &&text, std::uint64_t place)
{
    const auto held = std::make_shared<const Held>(Held{std::move(text), m_source, place});
    const std::uint64_t line = m_seen++;
    while (!m_waiting.empty() && m_waiting.front().first == line) {
        std::pop_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
        Waiting &waiting = m_waiting.back();
        m_slots[waiting.second] = held;
        waiting.first = drawNextLine();
        std::push_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
    }
}

std::vector<KeyedReservoir::Line> RepeatDraws::takeLines()
{
    std::vector<KeyedReservoir::Line> lines;
    if (m_seen == 0)
        return lines;
    lines.reserve(m_slots.size());
    for (const std::shared_ptr<const Held> &held : m_slots)
        lines.push_back({0, held->text, held->source, held->place});
    return lines;
}

namespace {

// A priority queue of keys that never go below the last one taken (Ahuja, Mehlhorn, Orlin and Tarjan's radix
// heap): a key waits in the bucket of the highest bit in which it differs from the last key taken, and a bucket is
// spread over lower ones only when it holds the smallest key. Each key moves a few times, through vectors read and
// written in order, where a binary heap of a million keys misses the cache at every level.
class RadixQueue
{
public:
    bool empty() const { return m_size == 0; }
    void push(std::uint64_t key)
    {
        m_buckets[bucketOf(key)].push_back(key);
        ++m_size;
    }
    std::uint64_t top()
    {
        if (m_buckets[0].empty()) {
            std::size_t i = 1;
            while (m_buckets[i].empty())
                ++i;
            // Swapped with a spare rather than moved out, so that the small buckets, spread most often, keep the
            // room they grew to instead of being allocated and grown again each time; a large one's room is given
            // back, lest every bucket come to hold room for all the keys.
            m_spread.clear();
            if (m_spread.capacity() > KeptRoom)
                m_spread.shrink_to_fit();
            std::swap(m_spread, m_buckets[i]);
            m_last = *std::min_element(m_spread.begin(), m_spread.end());
            for (const std::uint64_t key : m_spread)
                m_buckets[bucketOf(key)].push_back(key);
        }
        return m_buckets[0].back();
    }
    void pop()
    {
        top();
        m_buckets[0].pop_back();
        --m_size;
    }

private:
    std::size_t bucketOf(std::uint64_t key) const { return std::size_t(std::bit_width(key ^ m_last)); }

    static constexpr std::size_t KeptRoom = 4096;

    std::vector<std::uint64_t> m_buckets[65];
    std::vector<std::uint64_t> m_spread; // the bucket being spread
    std::uint64_t m_last = 0;
    std::size_t m_size = 0;
};

} // namespace

std::vector<std::uint64_t> RepeatDraws::drawPlaces(std::uint64_t lines)
{
    // take() for each line a reservoir waits for, the lines between passed: the reservoirs come up by line, and
    // those waiting for the same line by their number, as the heap gives them. One that waits past the last line
    // draws nothing more and leaves.
    std::vector<std::uint64_t> places(m_slots.size());
    const std::uint64_t end = m_seen + lines;
    const unsigned slotBits = m_slots.size() > 1 ? unsigned(std::bit_width(m_slots.size() - 1)) : 0;
    // (line, reservoir) as one number, when every line below end fits beside the reservoir's number.
    if (end > 0 && (slotBits == 0 || ((end - 1) >> (64 - slotBits)) == 0)) {
        const std::uint64_t slotMask = (std::uint64_t(1) << slotBits) - 1;
        RadixQueue waiting;
        for (const Waiting &w : m_waiting)
            if (w.first < end)
                waiting.push((w.first << slotBits) | w.second);
        m_waiting.clear();
        while (!waiting.empty()) {
            const std::uint64_t key = waiting.top();
            waiting.pop();
            const std::uint64_t line = key >> slotBits;
            const std::size_t slot = std::size_t(key & slotMask);
            m_seen = line + 1;
            const std::uint64_t next = drawNextLine();
            // Only the last line a reservoir takes is its draw: the places are written once each, not at every
            // take (a cache miss each, in a million places).
            if (next < end)
                waiting.push((next << slotBits) | slot);
            else
                places[slot] = line;
        }
        m_seen = end;
        return places;
    }
    while (!m_waiting.empty() && m_waiting.front().first < end) {
        const std::uint64_t line = m_waiting.front().first;
        m_seen = line + 1;
        while (!m_waiting.empty() && m_waiting.front().first == line) {
            std::pop_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
            Waiting &waiting = m_waiting.back();
            places[waiting.second] = line;
            waiting.first = drawNextLine();
            std::push_heap(m_waiting.begin(), m_waiting.end(), std::greater<>());
        }
    }
    m_seen = end;
    if (m_seen == 0)
        places.clear();
    return places;
}
