/*
 * Collects a hash of each line's text in order, and on take() makes each line's card from that
 * hash combined with how many equal lines came before it. Only hashes that occur more than once go
 * through a counting map.
 */
#include "draw/dealcards.h"

#include "input/inputfile.h"
#include "text/linewalker.h"
#include "core/texthash.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

void DealCards::add(std::string_view line)
{
    m_texts.push_back(TextHash::of(line));
}

bool DealCards::addFile(InputFile &file, const ReadProgress &progress)
{
    return LineWalker::walk(
        file,
        [this](std::string_view line, std::uint64_t) {
            add(line);
            return true;
        },
        progress);
}

std::vector<std::uint64_t> DealCards::take()
{
    // A moved-from vector is valid but its contents are unspecified; clear() leaves the object
    // empty for reuse.
    std::vector<std::uint64_t> cards = std::move(m_texts);
    m_texts.clear();
    // Most decks repeat few lines: those are found by one sort, and only they are counted on the way.
    std::vector<std::uint64_t> repeated = cards;
    std::sort(repeated.begin(), repeated.end());
    std::size_t kept = 0;
    for (std::size_t i = 1; i < repeated.size(); ++i) {
        // Keeps each hash that appears at least twice, once: the sorted list [3,5,5,5,7,7] gives
        // [5,7].
        if (repeated[i] == repeated[i - 1] && (kept == 0 || repeated[kept - 1] != repeated[i]))
            repeated[kept++] = repeated[i];
    }
    repeated.resize(kept);
    std::unordered_map<std::uint64_t, std::uint32_t> seen;
    for (std::uint64_t &card : cards) {
        std::uint32_t occurrence = 0;
        // A hash seen only once gets occurrence 0 and never enters the map.
        if (std::binary_search(repeated.begin(), repeated.end(), card))
            occurrence = seen[card]++;
        // Three equal lines get occurrences 0, 1 and 2, in the order they lie.
        card = TextHash::combine(card, occurrence);
    }
    return cards;
}
