#include "draw/wordpicker.h"

#include "draw/randomsource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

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

// The words' places drawn by kinds into places: with replacement, or each by its probability (then ascending).
void drawPlaces(RandomSource &random, std::uint64_t words, std::uint64_t count, const WordPicker::Kinds &kinds,
                std::vector<std::uint64_t> &places)
{
    places.clear();
    if (kinds.probability > 0) {
        for (std::uint64_t at = drawGap(random, kinds.probability); at < words;) {
            places.push_back(at);
            const std::uint64_t gap = drawGap(random, kinds.probability);
            at = gap >= words ? words : at + 1 + gap;
        }
        return;
    }
    for (std::uint64_t i = 0; i < count; ++i)
        places.push_back(std::uint64_t(random.randomNumberLong(0, std::int64_t(words) - 1)));
}

// A partial shuffle of the places 0..words-1: the first k end up holding k distinct places, every set and order
// equally likely. When k is a small part of the words, only the places a swap touched are held, so a few picks out
// of many words cost only a few steps; the draws are the same either way.
void shuffledPlaces(RandomSource &random, std::uint64_t words, std::size_t k, std::vector<std::uint64_t> &places,
                    std::vector<std::uint64_t> &moved)
{
    places.clear();
    places.reserve(k);
    if (k >= words / 16) {
        std::vector<std::uint64_t> order(std::size_t(words), 0);
        std::iota(order.begin(), order.end(), std::uint64_t(0));
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t j = i + std::size_t(random.randomNumberLong(0, std::int64_t(words - i) - 1));
            std::swap(order[i], order[j]);
            places.push_back(order[i]);
        }
        return;
    }
    // The places a swap moved, by where they now stand: an open table of at least four slots a pick, which costs
    // neither an allocation per entry nor much hashing.
    std::size_t slots = 16;
    while (slots < 4 * k)
        slots *= 2;
    constexpr std::uint64_t Free = UINT64_MAX;
    moved.assign(2 * slots, Free); // key, value, key, value...
    const auto slotOf = [&](std::uint64_t key) {
        std::size_t slot = std::size_t((key * 0x9e3779b97f4a7c15ull) >> 32) & (slots - 1);
        while (moved[2 * slot] != Free && moved[2 * slot] != key)
            slot = (slot + 1) & (slots - 1);
        return slot;
    };
    const auto at = [&](std::uint64_t i) {
        const std::size_t slot = slotOf(i);
        return moved[2 * slot] == Free ? i : moved[2 * slot + 1];
    };
    for (std::size_t i = 0; i < k; ++i) {
        const std::uint64_t j = i + std::uint64_t(random.randomNumberLong(0, std::int64_t(words - i) - 1));
        const std::uint64_t drawn = at(j);
        const std::uint64_t here = at(i);
        const std::size_t slot = slotOf(j);
        moved[2 * slot] = j;
        moved[2 * slot + 1] = here;
        places.push_back(drawn);
    }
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
    std::vector<Pick> picks;
    std::string scratch;
    for (const WordMap::Word &word : pickWords(random, chunk, count, skipEmpty, kinds))
        picks.push_back({std::string(textOf(word, scratch)), word.lineFeedsBefore});
    return picks;
}

const std::vector<WordMap::Word> &WordPicker::pickWords(RandomSource &random, std::string_view chunk,
                                                        std::uint64_t count, bool skipEmpty, const Kinds &kinds)
{
    m_map.assign(chunk, skipEmpty);
    m_picked.clear();
    const std::uint64_t words = m_map.words();
    if (words == 0) {
        if (skipEmpty || (kinds.probability > 0 && drawGap(random, kinds.probability) > 0))
            return m_picked;
        m_picked.resize(kinds.repeat ? std::size_t(count) : 1);
        return m_picked;
    }
    if (kinds.repeat || kinds.probability > 0) {
        drawPlaces(random, words, count, kinds, m_places);
        wordsAt(m_places, kinds.probability > 0);
        return m_picked;
    }
    shuffledPlaces(random, words, std::size_t(std::min(count, words)), m_places, m_moved);
    // The same draws as in random order, written in the chunk's order.
    if (kinds.inOrder)
        std::sort(m_places.begin(), m_places.end());
    wordsAt(m_places, kinds.inOrder);
    return m_picked;
}

void WordPicker::wordsAt(const std::vector<std::uint64_t> &places, bool ascending)
{
    if (ascending) {
        m_map.locate(places, m_picked);
        return;
    }
    // The places as bits of a map of the chunk's words, read back in the chunk's order: the words are found in one
    // sweep, then each pick takes its word by the rank of its place, the bits below it. No sort, whatever the count.
    const std::size_t blocks = std::size_t(m_map.words() / 64 + 1);
    m_chosen.assign(blocks, 0);
    for (const std::uint64_t place : places)
        m_chosen[std::size_t(place / 64)] |= std::uint64_t(1) << (place % 64);
    m_unique.clear();
    m_ranks.resize(blocks);
    for (std::size_t block = 0; block < blocks; ++block) {
        m_ranks[block] = m_unique.size();
        for (std::uint64_t bits = m_chosen[block]; bits != 0; bits &= bits - 1)
            m_unique.push_back(block * 64 + std::uint64_t(std::countr_zero(bits)));
    }
    m_map.locate(m_unique, m_found);
    m_picked.resize(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::size_t block = std::size_t(places[i] / 64);
        const std::uint64_t below = m_chosen[block] & ((std::uint64_t(1) << (places[i] % 64)) - 1);
        m_picked[i] = m_found[m_ranks[block] + std::size_t(std::popcount(below))];
    }
}
