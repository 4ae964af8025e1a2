#include "draw/wordpicker.h"

#include "draw/randomsource.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct WordSpan
{
    std::size_t start;
    std::size_t end;
    std::uint64_t lineFeedsBefore;
    bool empty; // nothing but CRs
};

// Every word of the chunk in order. No words at all when nothing is left once the CRs are gone.
std::vector<WordSpan> findWords(std::string_view chunk)
{
    std::vector<WordSpan> words;
    if (std::all_of(chunk.begin(), chunk.end(), [](char c) { return c == '\r'; }))
        return words;
    std::uint64_t lineFeeds = 0;
    std::size_t start = 0;
    bool empty = true;
    for (std::size_t i = 0; i <= chunk.size(); ++i) {
        const char c = i < chunk.size() ? chunk[i] : ' ';
        if (c == ' ' || c == '\n') {
            words.push_back({start, i, lineFeeds, empty});
            lineFeeds += c == '\n';
            start = i + 1;
            empty = true;
        } else if (c != '\r') {
            empty = false;
        }
    }
    return words;
}

std::string textOf(std::string_view chunk, const WordSpan &span)
{
    std::string text;
    text.reserve(span.end - span.start);
    for (std::size_t i = span.start; i < span.end; ++i)
        if (chunk[i] != '\r')
            text.push_back(chunk[i]);
    return text;
}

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
std::vector<std::size_t> drawPlaces(RandomSource &random, std::size_t words, std::uint64_t count,
                                    const WordPicker::Kinds &kinds)
{
    std::vector<std::size_t> places;
    if (kinds.probability > 0) {
        for (std::uint64_t at = drawGap(random, kinds.probability); at < words;) {
            places.push_back(std::size_t(at));
            const std::uint64_t gap = drawGap(random, kinds.probability);
            at = gap >= words ? words : at + 1 + gap;
        }
        return places;
    }
    for (std::uint64_t i = 0; i < count; ++i)
        places.push_back(std::size_t(random.randomNumberLong(0, std::int64_t(words) - 1)));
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
    std::vector<WordSpan> words = findWords(chunk);
    if (skipEmpty)
        words.erase(std::remove_if(words.begin(), words.end(), [](const WordSpan &w) { return w.empty; }), words.end());
    if (words.empty()) {
        if (skipEmpty || (kinds.probability > 0 && drawGap(random, kinds.probability) > 0))
            return {};
        return std::vector<Pick>(kinds.repeat ? std::size_t(count) : 1);
    }
    if (kinds.repeat || kinds.probability > 0) {
        std::vector<Pick> picks;
        for (const std::size_t place : drawPlaces(random, words.size(), count, kinds))
            picks.push_back({textOf(chunk, words[place]), words[place].lineFeedsBefore});
        return picks;
    }
    // A partial shuffle: the first k places end up holding k distinct words, every set and order equally likely.
    const std::size_t k = std::size_t(std::min<std::uint64_t>(count, words.size()));
    std::vector<std::uint32_t> order(words.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<Pick> picks;
    picks.reserve(k);
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t j = i + std::size_t(random.randomNumberLong(0, std::int64_t(words.size() - i) - 1));
        std::swap(order[i], order[j]);
        const WordSpan &word = words[order[i]];
        picks.push_back({textOf(chunk, word), word.lineFeedsBefore});
    }
    // The same draws as in random order, written in the chunk's order.
    if (kinds.inOrder) {
        std::sort(order.begin(), order.begin() + std::ptrdiff_t(k));
        for (std::size_t i = 0; i < k; ++i)
            picks[i] = {textOf(chunk, words[order[i]]), words[order[i]].lineFeedsBefore};
    }
    return picks;
}
