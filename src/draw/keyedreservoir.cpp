/*
 * Keeps either the count lines with the smallest uniform 64-bit keys, as a max-heap whose front is
 * the largest held key, or each line independently with a probability. Rather than drawing for
 * every line, it draws how many lines go by before the next one gets in. pass() counts those lines
 * off, and take() takes the line that gets in and draws the next gap. takeLines() hands the kept
 * lines over, sorted by key in the smallest-keys mode.
 */
#include "draw/keyedreservoir.h"

#include "draw/randomsource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();

bool byKey(const KeyedReservoir::Line &a, const KeyedReservoir::Line &b)
{
    return a.key < b.key;
}
} // namespace

KeyedReservoir::KeyedReservoir(RandomSource &random, std::uint64_t count, double probability)
    : m_random(random), m_count(count), m_probability(probability)
{
}

KeyedReservoir KeyedReservoir::smallestKeys(RandomSource &random, std::uint64_t count)
{
    KeyedReservoir sampler(random, count, 0);
    // With count 0, no line ever gets in.
    if (count == 0)
        sampler.m_toPass = Never;
    return sampler;
}

KeyedReservoir KeyedReservoir::withProbability(RandomSource &random, double probability)
{
    KeyedReservoir sampler(random, 0, probability);
    // The smallest-keys mode leaves m_toPass at 0, since every line gets in until count are held.
    sampler.drawNextJump();
    return sampler;
}

std::uint64_t KeyedReservoir::drawBelow(std::uint64_t bound)
{
    // randomNumberLong draws over signed ranges: the span from the lowest value gives every 64-bit bound.
    constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t upper = std::int64_t(std::uint64_t(Lowest) + (bound - 1));
    return std::uint64_t(m_random.randomNumberLong(Lowest, upper)) - std::uint64_t(Lowest);
}

std::uint64_t KeyedReservoir::drawGap(double chance)
{
    if (chance >= 1)
        return 0;
    if (chance <= 0)
        return Never;
    constexpr std::int64_t Steps = std::int64_t(1) << 53;
    // Drawn from 1 to Steps - 1, so the fraction lies in (0, 1) and its logarithm is finite and
    // negative.
    const double fraction = double(m_random.randomNumberLong(1, Steps - 1)) / double(Steps);
    const double gap = std::floor(std::log(fraction) / std::log1p(-chance));
    return gap >= 0 && gap < 1.8e19 ? std::uint64_t(gap) : Never;
}

void KeyedReservoir::drawNextJump()
{
    if (m_probability > 0) {
        m_toPass = drawGap(m_probability);
        return;
    }
    // A line gets in when its key is below the largest held key: chance bound / 2^64.
    const std::uint64_t bound = m_kept.front().key;
    // bound / 2^64. A largest key of 2^62 gives a chance of 0.25.
    m_toPass = drawGap(std::ldexp(double(bound), -64));
}

void KeyedReservoir::pass(std::uint64_t lines)
{
    m_seen += lines;
    // Never stays never instead of counting down.
    if (m_toPass != Never)
        m_toPass -= lines;
}

void KeyedReservoir::take(std::string &&text, std::uint64_t place)
{
    ++m_seen;
    if (m_probability > 0) {
        m_kept.push_back({0, std::move(text), m_source, place});
        drawNextJump();
        return;
    }
    if (m_kept.size() < m_count) {
        // drawBelow(0) spans every 64-bit value.
        m_kept.push_back({drawBelow(0), std::move(text), m_source, place});
        std::push_heap(m_kept.begin(), m_kept.end(), byKey);
        if (m_kept.size() == m_count)
            drawNextJump();
        return;
    }
    // A line that got in had a key below the largest held key, so its key is drawn uniformly under
    // that bound. It then replaces the holder of the largest key.
    const std::uint64_t key = drawBelow(m_kept.front().key);
    std::pop_heap(m_kept.begin(), m_kept.end(), byKey);
    m_kept.back() = {key, std::move(text), m_source, place};
    std::push_heap(m_kept.begin(), m_kept.end(), byKey);
    drawNextJump();
}

std::vector<KeyedReservoir::Line> KeyedReservoir::takeLines()
{
    std::vector<Line> lines = std::move(m_kept);
    m_kept.clear();
    // In the probability mode every key is 0, and the lines stay in the order they came.
    if (m_probability == 0)
        std::sort(lines.begin(), lines.end(), byKey);
    return lines;
}
