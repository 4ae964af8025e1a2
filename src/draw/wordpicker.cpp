#include "draw/wordpicker.h"

#include "draw/randomsource.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

// Failures before the first success of chance p (0 < p <= 1): the words passed before the next one kept.
std::uint64_t drawGap(RandomSource &random, double chance)
{
    if (chance >= 1)
        return 0;
    constexpr std::int64_t Steps = std::int64_t(1) << 53;
    const double fraction = double(random.randomNumberLong(1, Steps - 1)) / double(Steps);
    const double gap = std::floor(std::log(fraction) / std::log1p(-chance));
    return gap >= 0 && gap < 1.8e19 ? std::uint64_t(gap) : UINT64_MAX;
}

// The words' places drawn by kinds: with replacement, or each by its probability.
std::vector<std::uint64_t> drawPlaces(RandomSource &random, std::uint64_t words, std::uint64_t count,
                                      const WordPicker::Kinds &kinds)
{
    std::vector<std::uint64_t> places;
    if (kinds.probability > 0) {
        for (std::uint64_t at = drawGap(random, kinds.probability); at < words;) {
            places.push_back(at);
            const std::uint64_t gap = drawGap(random, kinds.probability);
            at = gap >= words ? words : at + 1 + gap;
        }
        return places;
    }
    for (std::uint64_t i = 0; i < count; ++i)
        places.push_back(std::uint64_t(random.randomNumberLong(0, std::int64_t(words) - 1)));
    return places;
}

// A partial shuffle of the places 0..words-1: the first k end up holding k distinct places, every set and order
// equally likely. When k is a small part of the words, only the places a swap touched are held, so a few picks out
// of many words cost only a few steps; the draws are the same either way.
std::vector<std::uint64_t> shuffledPlaces(RandomSource &random, std::uint64_t words, std::size_t k)
{
    std::vector<std::uint64_t> places;
    places.reserve(k);
    if (k >= words / 16) {
        std::vector<std::uint64_t> order(std::size_t(words), 0);
        std::iota(order.begin(), order.end(), std::uint64_t(0));
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t j = i + std::size_t(random.randomNumberLong(0, std::int64_t(words - i) - 1));
            std::swap(order[i], order[j]);
            places.push_back(order[i]);
        }
        return places;
    }
    std::unordered_map<std::uint64_t, std::uint64_t> moved;
    moved.reserve(2 * k);
    const auto at = [&](std::uint64_t i) {
        const auto found = moved.find(i);
        return found == moved.end() ? i : found->second;
    };
    for (std::size_t i = 0; i < k; ++i) {
        const std::uint64_t j = i + std::uint64_t(random.randomNumberLong(0, std::int64_t(words - i) - 1));
        const std::uint64_t drawn = at(j);
        moved[j] = at(i);
        places.push_back(drawn);
    }
    return places;
}

} // namespace

std::vector<WordPicker::Pick> WordPicker::pick(RandomSource &random, std::string_view chunk, std::uint64_t count,
                                               bool skipEmpty)
{
    return pick(random, chunk, count, skipEmpty, Kinds{});
}

std::vector<WordPicker::Pick> WordPicker::pick(RandomSource &random, std::string_view chunk, std::uint64_t count,
                                               bool skipEmpty, const Kinds &kinds)
{
    m_map.assign(chunk, skipEmpty);
    const std::uint64_t words = m_map.words();
    if (words == 0) {
        if (skipEmpty || (kinds.probability > 0 && drawGap(random, kinds.probability) > 0))
            return {};
        return std::vector<Pick>(kinds.repeat ? std::size_t(count) : 1);
    }
    if (kinds.repeat || kinds.probability > 0)
        return picksAt(drawPlaces(random, words, count, kinds));
    std::vector<std::uint64_t> places = shuffledPlaces(random, words, std::size_t(std::min(count, words)));
    // The same draws as in random order, written in the chunk's order.
    if (kinds.inOrder)
        std::sort(places.begin(), places.end());
    return picksAt(places);
}

std::vector<WordPicker::Pick> WordPicker::picksAt(const std::vector<std::uint64_t> &places)
{
    m_sorted = places;
    std::sort(m_sorted.begin(), m_sorted.end());
    m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end()), m_sorted.end());
    m_map.locate(m_sorted, m_found);
    std::vector<Pick> picks;
    picks.reserve(places.size());
    for (const std::uint64_t place : places) {
        const std::size_t i = std::size_t(std::lower_bound(m_sorted.begin(), m_sorted.end(), place) - m_sorted.begin());
        picks.push_back({m_map.text(m_found[i]), m_found[i].lineFeedsBefore});
    }
    return picks;
}
