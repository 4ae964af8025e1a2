#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One chunk's words by the word rule (WordSplitter), as bit masks of the bytes that end them: the words, or only
// those that hold more than CRs, are counted by popcount and found without walking the chunk word by word, so
// that every option of the word modes costs about what the plain count-and-find does. The masks are kept between
// chunks to spare their allocation.
class WordMap
{
public:
    struct Word
    {
        std::size_t start = 0;
        std::size_t end = 0;
        std::uint64_t lineFeedsBefore = 0; // in the chunk, before the word
    };

    // Maps chunk, which must outlive the map's use; skipEmpty leaves out the words that are nothing but CRs.
    void assign(std::string_view chunk, bool skipEmpty);

    // The words kept; none when nothing is left once the CRs are gone.
    std::uint64_t words() const { return m_words; }
    std::uint64_t lineFeeds() const { return m_lineFeeds; }

    // The words at ascending 0-based indexes below words(), found in one sweep; out gets one per index.
    void locate(const std::vector<std::uint64_t> &ascending, std::vector<Word> &out) const;
    // A word's text, its CRs removed.
    std::string text(const Word &word) const;
    // The same without a copy when the word holds no CR (most do not); else the text is built in scratch.
    std::string_view text(const Word &word, std::string &scratch) const;

private:
    std::string_view m_chunk;
    std::size_t m_blocks = 0;
    std::vector<std::uint64_t> m_separators;
    std::vector<std::uint64_t> m_lineFeedMasks;
    std::vector<std::uint64_t> m_carriageReturns;
    std::vector<std::uint64_t> m_ends;        // the separators that end a kept word
    std::vector<std::uint64_t> m_feedsBefore; // line feeds in the blocks before each
    std::uint64_t m_words = 0;
    std::uint64_t m_endBits = 0;  // set bits of m_ends: the kept words but perhaps the last
    bool m_lastKept = false;      // the word that ends with the chunk
    std::uint64_t m_lineFeeds = 0;
};
