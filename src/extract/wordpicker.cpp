/*
 * Splits a chunk into words at spaces and line feeds, ignoring CRs. It then draws up to count
 * distinct words at random, each with the number of line feeds before it in the chunk, so the
 * caller can place it on a line.
 */
#include "extract/wordpicker.h"

#include "extract/randomsource.h"

#include <algorithm>
#include <numeric>

namespace {

struct WordSpan
{
    // Byte range [start, end) of the word in the chunk, CRs included.
    std::size_t start;
    std::size_t end;
    // Line feeds in the chunk before the word starts.
    std::uint64_t lineFeedsBefore;
    bool empty; // nothing but CRs
};

// Every word of the chunk in order. No words at all when nothing is left once the CRs are gone.
std::vector<WordSpan> findWords(std::string_view chunk)
{
    std::vector<WordSpan> words;
    // An empty chunk, or one of only CRs, yields no words rather than one empty word.
    if (std::all_of(chunk.begin(), chunk.end(), [](char c) { return c == '\r'; }))
        return words;
    std::uint64_t lineFeeds = 0;
    std::size_t start = 0;
    bool empty = true;
    for (std::size_t i = 0; i <= chunk.size(); ++i) {
        // A space past the end closes the last word: "a b" gives [0,1) and [2,3), and "a " gives
        // "a" and one empty word.
        const char c = i < chunk.size() ? chunk[i] : ' ';
        if (c == ' ' || c == '\n') {
            words.push_back({start, i, lineFeeds, empty});
            // The line feed is counted after the word it ends is stored, so that word still
            // reports the lines before it.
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

} // namespace

std::vector<WordPicker::Pick> WordPicker::pick(RandomSource &random, std::string_view chunk, std::uint64_t count,
                                               bool skipEmpty)
{
    std::vector<WordSpan> words = findWords(chunk);
    if (skipEmpty)
        words.erase(std::remove_if(words.begin(), words.end(), [](const WordSpan &w) { return w.empty; }), words.end());
    // Nothing to pick: with skipEmpty no row at all, otherwise one empty pick, so the chunk still
    // gives a row.
    if (words.empty()) {
        if (skipEmpty)
            return {};
        return {Pick{}};
    }
    // A partial shuffle: the first k places end up holding k distinct words, every set and order equally likely.
    const std::size_t k = std::size_t(std::min<std::uint64_t>(count, words.size()));
    std::vector<std::uint32_t> order(words.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<Pick> picks;
    picks.reserve(k);
    for (std::size_t i = 0; i < k; ++i) {
        // j is drawn from i to the last place, both included: with 5 words, i = 0 draws from 0 to
        // 4.
        const std::size_t j = i + std::size_t(random.randomNumberLong(0, std::int64_t(words.size() - i) - 1));
        std::swap(order[i], order[j]);
        const WordSpan &word = words[order[i]];
        picks.push_back({textOf(chunk, word), word.lineFeedsBefore});
    }
    return picks;
}
