#pragma once

#include "text/wordmap.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RandomSource;

// The word modes' pick out of one chunk, by the word rule (WordSplitter): one word, or K distinct words in random
// order, perhaps leaving empty words out, each with the line it stands on. The words are counted and only the
// picked ones found (WordMap), whatever is asked, so no option walks the chunk word by word.
class WordPicker
{
public:
    struct Pick
    {
        std::string text;
        std::uint64_t lineFeedsBefore = 0; // within the chunk
    };

    // The other sampling kinds: count draws with replacement; each word kept with a probability, in order; picks
    // in the order of the chunk.
    struct Kinds
    {
        bool repeat = false;
        double probability = 0;
        bool inOrder = false;
    };

    // count words without replacement, every set equally likely; a chunk with fewer gives all it has, and one
    // that leaves no word gives one empty word, unless empty words are skipped (then it gives nothing). With
    // count 1 and no skipping, the draw is the one the plain word modes make.
    std::vector<Pick> pick(RandomSource &random, std::string_view chunk, std::uint64_t count, bool skipEmpty);
    std::vector<Pick> pick(RandomSource &random, std::string_view chunk, std::uint64_t count, bool skipEmpty,
                           const Kinds &kinds);

    // The same picks as the words' places in the chunk, which the picker keeps until its next pick: no text is
    // copied. An empty word where the chunk leaves none is one of no bytes.
    const std::vector<WordMap::Word> &pickWords(RandomSource &random, std::string_view chunk, std::uint64_t count,
                                                bool skipEmpty, const Kinds &kinds);
    // The text of a word of the chunk last picked from (see WordMap::text).
    std::string_view textOf(const WordMap::Word &word, std::string &scratch) const { return m_map.text(word, scratch); }

    // The line feeds of the chunk last picked from.
    std::uint64_t lineFeeds() const { return m_map.lineFeeds(); }

private:
    // The kept words at places, in the order of places; ascending says they are in the chunk's order already.
    void wordsAt(const std::vector<std::uint64_t> &places, bool ascending);

    WordMap m_map;
    std::vector<std::uint64_t> m_places;
    std::vector<std::uint64_t> m_moved;
    std::vector<std::uint64_t> m_chosen; // a bit per word of the chunk
    std::vector<std::size_t> m_ranks;    // chosen bits in the blocks before each
    std::vector<std::uint64_t> m_unique;
    std::vector<WordMap::Word> m_found;
    std::vector<WordMap::Word> m_picked;
};
