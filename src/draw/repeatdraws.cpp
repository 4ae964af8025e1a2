#include "draw/repeatdraws.h"

#include "draw/randomsource.h"

#include <algorithm>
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
