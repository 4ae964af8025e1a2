#include "text/wordmap.h"

#include "input/bytescanner.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define KESTRAND_X86 1
#endif

namespace {

std::uint64_t below(std::size_t bit)
{
    return (std::uint64_t(1) << bit) - 1;
}

// The place of the nth (0-based) set bit of mask, which has more than nth.
unsigned nthBit(std::uint64_t mask, std::uint64_t nth)
{
    for (; nth > 0; --nth)
        mask &= mask - 1;
    return unsigned(std::countr_zero(mask));
}

struct Blocks
{
    const std::uint64_t *separators;
    const std::uint64_t *lineFeeds;
    const std::uint64_t *carriageReturns;
    std::uint64_t *ends;
    std::uint64_t *feedsBefore;
    std::size_t count;
    std::size_t size; // of the chunk
};

struct BlockSums
{
    std::uint64_t separators = 0;
    std::uint64_t carriageReturns = 0;
    std::uint64_t lineFeeds = 0;
    std::uint64_t endBits = 0;
    bool lastEmpty = false;
};

// The ends of the kept words and the sums of the masks. Always inlined, so that its caller's target decides how the
// bits are counted: a library call per mask costs more than the scan that made them.
[[gnu::always_inline]] inline BlockSums sumBlocks(const Blocks &blocks, bool skipEmpty)
{
    BlockSums sums;
    // A word is empty when the first byte after its start that is not a CR is the separator that ends it. Starts
    // (the chunk's and those after separators) are carried through runs of CRs by adding them to the CR mask; the
    // carry out of a block starts the next one.
    std::uint64_t carry = 1;
    const std::size_t lastBlock = blocks.size / 64;
    for (std::size_t block = 0; block < blocks.count; ++block) {
        const std::uint64_t s = blocks.separators[block], c = blocks.carriageReturns[block];
        blocks.feedsBefore[block] = sums.lineFeeds;
        sums.lineFeeds += std::uint64_t(std::popcount(blocks.lineFeeds[block]));
        sums.separators += std::uint64_t(std::popcount(s));
        sums.carriageReturns += std::uint64_t(std::popcount(c));
        if (!skipEmpty) {
            blocks.ends[block] = s;
            continue;
        }
        const std::uint64_t starts = (s << 1) | carry;
        const std::uint64_t carried = c + (starts & c);
        const std::uint64_t firstOthers = (carried & ~c) | (starts & ~c);
        const std::uint64_t ends = s & ~firstOthers;
        blocks.ends[block] = ends;
        sums.endBits += std::uint64_t(std::popcount(ends));
        carry = (s >> 63) | std::uint64_t(carried < c);
        if (block == lastBlock)
            sums.lastEmpty = (firstOthers >> (blocks.size % 64)) & 1;
    }
    return sums;
}

struct Found
{
    const std::uint64_t *separators;
    const std::uint64_t *lineFeeds;
    const std::uint64_t *ends;
    const std::uint64_t *feedsBefore;
    std::uint64_t endBits;
    std::size_t size; // of the chunk
};

// Where the word that ends at end starts: after the separator before it, or at the chunk's start.
[[gnu::always_inline]] inline std::size_t startBefore(const Found &found, std::size_t end)
{
    std::size_t block = end / 64;
    std::uint64_t mask = found.separators[block] & below(end % 64);
    while (mask == 0) {
        if (block == 0)
            return 0;
        mask = found.separators[--block];
    }
    return block * 64 + std::size_t(63 - std::countl_zero(mask)) + 1;
}

// The words at ascending indexes, in one sweep over the blocks. Always inlined, as sumBlocks is, for its popcounts.
[[gnu::always_inline]] inline void locateWords(const Found &found, const std::uint64_t *ascending, std::size_t count,
                                               WordMap::Word *out)
{
    std::size_t block = 0;
    std::uint64_t passed = 0; // kept ends in the blocks before block
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t index = ascending[i];
        WordMap::Word &word = out[i];
        if (index >= found.endBits) {
            word.end = found.size;
        } else {
            for (std::uint64_t here; passed + (here = std::uint64_t(std::popcount(found.ends[block]))) <= index;
                 ++block)
                passed += here;
            word.end = block * 64 + nthBit(found.ends[block], index - passed);
        }
        word.start = startBefore(found, word.end);
        const std::size_t at = word.start / 64;
        word.lineFeedsBefore =
            found.feedsBefore[at] + std::uint64_t(std::popcount(found.lineFeeds[at] & below(word.start % 64)));
    }
}

#ifdef KESTRAND_X86
bool hasPopcount()
{
    static const bool has = __builtin_cpu_supports("popcnt");
    return has;
}

__attribute__((target("popcnt"))) BlockSums sumBlocksWithPopcount(const Blocks &blocks, bool skipEmpty)
{
    return sumBlocks(blocks, skipEmpty);
}

__attribute__((target("popcnt"))) void locateWithPopcount(const Found &found, const std::uint64_t *ascending,
                                                          std::size_t count, WordMap::Word *out)
{
    locateWords(found, ascending, count, out);
}
#endif

} // namespace

void WordMap::assign(std::string_view chunk, bool skipEmpty)
{
    m_chunk = chunk;
    m_blocks = chunk.size() / 64 + 1;
    if (m_separators.size() < m_blocks) {
        m_separators.resize(m_blocks);
        m_lineFeedMasks.resize(m_blocks);
        m_carriageReturns.resize(m_blocks);
        m_ends.resize(m_blocks);
        m_feedsBefore.resize(m_blocks);
    }
    ByteScanner::maskWordBytes(chunk.data(), chunk.size(),
                               {m_separators.data(), m_lineFeedMasks.data(), m_carriageReturns.data()});
    const Blocks blocks{m_separators.data(), m_lineFeedMasks.data(), m_carriageReturns.data(), m_ends.data(),
                        m_feedsBefore.data(), m_blocks, chunk.size()};
#ifdef KESTRAND_X86
    const BlockSums sums = hasPopcount() ? sumBlocksWithPopcount(blocks, skipEmpty) : sumBlocks(blocks, skipEmpty);
#else
    const BlockSums sums = sumBlocks(blocks, skipEmpty);
#endif
    m_lineFeeds = sums.lineFeeds;
    m_endBits = sums.endBits;
    if (sums.carriageReturns == chunk.size()) {
        m_words = 0;
    } else if (skipEmpty) {
        m_lastKept = !sums.lastEmpty;
        m_words = m_endBits + (m_lastKept ? 1 : 0);
    } else {
        m_endBits = sums.separators;
        m_lastKept = true;
        m_words = sums.separators + 1;
    }
}

void WordMap::locate(const std::vector<std::uint64_t> &ascending, std::vector<Word> &out) const
{
    out.resize(ascending.size());
    const Found found{m_separators.data(), m_lineFeedMasks.data(), m_ends.data(), m_feedsBefore.data(), m_endBits,
                      m_chunk.size()};
#ifdef KESTRAND_X86
    if (hasPopcount()) {
        locateWithPopcount(found, ascending.data(), ascending.size(), out.data());
        return;
    }
#endif
    locateWords(found, ascending.data(), ascending.size(), out.data());
}

std::string WordMap::text(const Word &word) const
{
    std::string text;
    const char *p = m_chunk.data() + word.start;
    const char *end = m_chunk.data() + word.end;
    text.reserve(std::size_t(end - p));
    while (p < end) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', std::size_t(end - p)));
        const char *stop = cr ? cr : end;
        text.append(p, stop);
        p = cr ? cr + 1 : end;
    }
    return text;
}

std::string_view WordMap::text(const Word &word, std::string &scratch) const
{
    const std::string_view bytes = m_chunk.substr(word.start, word.end - word.start);
    // The CR masks tell without a look at the bytes; a word ends in the block of its end or the one before it most
    // often.
    bool carriageReturns = false;
    for (std::size_t block = word.start / 64; block <= word.end / 64 && !carriageReturns; ++block) {
        std::uint64_t mask = m_carriageReturns[block];
        if (block == word.start / 64)
            mask &= ~below(word.start % 64);
        if (block == word.end / 64)
            mask &= below(word.end % 64);
        carriageReturns = mask != 0;
    }
    if (!carriageReturns)
        return bytes;
    scratch.clear();
    for (const char c : bytes)
        if (c != '\r')
            scratch.push_back(c);
    return scratch;
}
