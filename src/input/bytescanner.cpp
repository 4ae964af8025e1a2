#include "input/bytescanner.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KESTRAND_X86 1
#endif

namespace {

bool vectorsEnabled = true;

std::uint64_t countLineFeedsPlain(const char *data, std::size_t size)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

ByteScanner::WordBytes countWordBytesPlain(const char *data, std::size_t size)
{
    ByteScanner::WordBytes counts;
    for (std::size_t i = 0; i < size; ++i) {
        counts.separators += data[i] == ' ' || data[i] == '\n';
        counts.carriageReturns += data[i] == '\r';
    }
    return counts;
}

std::size_t findNthSeparatorPlain(const char *data, std::size_t size, std::uint64_t nth)
{
    for (std::size_t i = 0; i < size; ++i)
        if ((data[i] == ' ' || data[i] == '\n') && --nth == 0)
            return i;
    return size;
}

// The empty lines ending in data, given the two bytes before it (a line feed before the first: it starts a line).
std::uint64_t countEmptyLinesPlain(const char *data, std::size_t size, char before, char twoBefore)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = data[i];
        count += byte == '\n' && (before == '\n' || (before == '\r' && twoBefore == '\n'));
        twoBefore = before;
        before = byte;
    }
    return count;
}

// The search from i on with the bytes before it, sums so far in search: the plain loop, also the vector path's tail.
ByteScanner::LineSearch findNthNonEmptyLinePlain(const char *data, std::size_t size, std::size_t i, std::uint64_t nth,
                                                 ByteScanner::LineSearch search, char before, char twoBefore)
{
    for (; i < size; ++i) {
        const char byte = data[i];
        if (byte == '\n') {
            ++search.lineFeeds;
            if (before == '\n' || (before == '\r' && twoBefore == '\n')) {
                ++search.emptyLines;
            } else if (--nth == 0) {
                search.end = i + 1;
                return search;
            }
        }
        twoBefore = before;
        before = byte;
    }
    search.end = size;
    return search;
}

// The masks from block `from` on: the plain loop, also the tail of the vector path.
void maskWordBytesPlain(const char *data, std::size_t size, std::size_t from, const ByteScanner::WordMasks &masks)
{
    for (std::size_t block = from; block <= size / 64; ++block) {
        std::uint64_t separators = 0, lineFeeds = 0, carriageReturns = 0;
        const std::size_t end = std::min(size, block * 64 + 64);
        for (std::size_t i = block * 64; i < end; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << (i % 64);
            separators |= data[i] == ' ' || data[i] == '\n' ? bit : 0;
            lineFeeds |= data[i] == '\n' ? bit : 0;
            carriageReturns |= data[i] == '\r' ? bit : 0;
        }
        masks.separators[block] = separators;
        masks.lineFeeds[block] = lineFeeds;
        masks.carriageReturns[block] = carriageReturns;
    }
}

#ifdef KESTRAND_X86

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Sums the byte counters of an accumulator into one number.
__attribute__((target("avx2"))) std::uint64_t sumBytes(__m256i counters)
{
    const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
    return std::uint64_t(_mm256_extract_epi64(sums, 0)) + std::uint64_t(_mm256_extract_epi64(sums, 1)) +
           std::uint64_t(_mm256_extract_epi64(sums, 2)) + std::uint64_t(_mm256_extract_epi64(sums, 3));
}

__attribute__((target("avx2"))) std::uint64_t countLineFeedsAvx2(const char *data, std::size_t size)
{
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    std::uint64_t count = 0;
    std::size_t i = 0;
    // Byte counters overflow after 255 steps; four of them per step of 128 bytes.
    while (size - i >= 128) {
        __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
        const std::size_t steps = std::min<std::size_t>((size - i) / 128, 255);
        for (std::size_t s = 0; s < steps; ++s, i += 128) {
            const char *p = data + i;
            a = _mm256_sub_epi8(a, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)p), lineFeed));
            b = _mm256_sub_epi8(b, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(p + 32)), lineFeed));
            c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(p + 64)), lineFeed));
            d = _mm256_sub_epi8(d, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(p + 96)), lineFeed));
        }
        count += sumBytes(a) + sumBytes(b) + sumBytes(c) + sumBytes(d);
    }
    return count + countLineFeedsPlain(data + i, size - i);
}

__attribute__((target("avx2"))) ByteScanner::WordBytes countWordBytesAvx2(const char *data, std::size_t size)
{
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    ByteScanner::WordBytes counts;
    std::size_t i = 0;
    while (size - i >= 64) {
        __m256i sepA = _mm256_setzero_si256(), sepB = sepA, crA = sepA, crB = sepA;
        const std::size_t steps = std::min<std::size_t>((size - i) / 64, 255);
        for (std::size_t s = 0; s < steps; ++s, i += 64) {
            const __m256i x = _mm256_loadu_si256((const __m256i *)(data + i));
            const __m256i y = _mm256_loadu_si256((const __m256i *)(data + i + 32));
            sepA = _mm256_sub_epi8(sepA, _mm256_or_si256(_mm256_cmpeq_epi8(x, space), _mm256_cmpeq_epi8(x, lineFeed)));
            sepB = _mm256_sub_epi8(sepB, _mm256_or_si256(_mm256_cmpeq_epi8(y, space), _mm256_cmpeq_epi8(y, lineFeed)));
            crA = _mm256_sub_epi8(crA, _mm256_cmpeq_epi8(x, carriageReturn));
            crB = _mm256_sub_epi8(crB, _mm256_cmpeq_epi8(y, carriageReturn));
        }
        counts.separators += sumBytes(sepA) + sumBytes(sepB);
        counts.carriageReturns += sumBytes(crA) + sumBytes(crB);
    }
    const ByteScanner::WordBytes rest = countWordBytesPlain(data + i, size - i);
    counts.separators += rest.separators;
    counts.carriageReturns += rest.carriageReturns;
    return counts;
}

// The place of the nth (1-based) byte equal to first or second from at, 64 bytes at a time by the count of their
// mask, so that many bytes passed over cost no call each; at stays where fewer than 64 bytes are left, nth lowered
// by the bytes passed. Nothing when it lies beyond.
// Either false: only first is looked for, and second is not looked at.
template <bool Either>
__attribute__((target("avx2,popcnt,bmi"))) std::optional<std::size_t>
findNthOf(const char *data, std::size_t size, std::size_t &at, std::uint64_t &nth, __m256i first, __m256i second)
{
    for (; size - at >= 64; at += 64) {
        const __m256i low = _mm256_loadu_si256((const __m256i *)(data + at));
        const __m256i high = _mm256_loadu_si256((const __m256i *)(data + at + 32));
        __m256i x = _mm256_cmpeq_epi8(low, first);
        __m256i y = _mm256_cmpeq_epi8(high, first);
        if constexpr (Either) {
            x = _mm256_or_si256(x, _mm256_cmpeq_epi8(low, second));
            y = _mm256_or_si256(y, _mm256_cmpeq_epi8(high, second));
        }
        std::uint64_t mask =
            std::uint32_t(_mm256_movemask_epi8(x)) | (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(y))) << 32);
        const std::uint64_t here = std::uint64_t(_mm_popcnt_u64(mask));
        if (here < nth) {
            nth -= here;
            continue;
        }
        while (--nth > 0)
            mask = _blsr_u64(mask);
        return at + std::size_t(_tzcnt_u64(mask));
    }
    return std::nullopt;
}

__attribute__((target("avx2"))) std::uint64_t maskOf(__m256i low, __m256i high)
{
    return std::uint32_t(_mm256_movemask_epi8(low)) | (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(high))) << 32);
}

__attribute__((target("avx2"))) void maskWordBytesAvx2(const char *data, std::size_t size,
                                                       const ByteScanner::WordMasks &masks)
{
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    const std::size_t whole = size / 64;
    for (std::size_t block = 0; block < whole; ++block) {
        const __m256i low = _mm256_loadu_si256((const __m256i *)(data + block * 64));
        const __m256i high = _mm256_loadu_si256((const __m256i *)(data + block * 64 + 32));
        const std::uint64_t lineFeeds = maskOf(_mm256_cmpeq_epi8(low, lineFeed), _mm256_cmpeq_epi8(high, lineFeed));
        masks.separators[block] = lineFeeds | maskOf(_mm256_cmpeq_epi8(low, space), _mm256_cmpeq_epi8(high, space));
        masks.lineFeeds[block] = lineFeeds;
        masks.carriageReturns[block] =
            maskOf(_mm256_cmpeq_epi8(low, carriageReturn), _mm256_cmpeq_epi8(high, carriageReturn));
    }
    maskWordBytesPlain(data, size, whole, masks);
}

__attribute__((target("avx2,popcnt,bmi"))) std::size_t findNthSeparatorAvx2(const char *data, std::size_t size,
                                                                            std::uint64_t nth)
{
    const __m256i space = _mm256_set1_epi8(' ');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    std::size_t i = 0;
    if (const std::optional<std::size_t> found = findNthOf<true>(data, size, i, nth, space, lineFeed))
        return *found;
    return i + findNthSeparatorPlain(data + i, size - i, nth);
}

// memchr call per line feed costs more than the scan when the lines are short and many are passed over, as when
// a hundred thousand picked lines are located in one sweep: 64 bytes at a time instead, by their mask's count.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t findNthLineFeedAvx2(const char *data, std::size_t size,
                                                                           std::uint64_t nth)
{
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    std::size_t i = 0;
    // Stretches of 512 bytes that end before it are passed by their count alone (two byte counters of at most
    // eight each, summed once).
    for (; size - i >= 512; i += 512) {
        __m256i first = _mm256_setzero_si256(), second = first;
        for (std::size_t at = 0; at < 256; at += 32) {
            first = _mm256_sub_epi8(first,
                                    _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(data + i + at)), lineFeed));
            second = _mm256_sub_epi8(
                second, _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(data + i + 256 + at)), lineFeed));
        }
        const std::uint64_t here = sumBytes(_mm256_add_epi8(first, second));
        if (here >= nth)
            break;
        nth -= here;
    }
    if (const std::optional<std::size_t> found = findNthOf<false>(data, size, i, nth, lineFeed, lineFeed))
        return *found;
    for (; i < size; ++i)
        if (data[i] == '\n' && --nth == 0)
            return i;
    return size;
}

// The bytes of 64 equal to byte, as bits.
__attribute__((target("avx2"))) std::uint64_t maskOf(__m256i low, __m256i high, __m256i byte)
{
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, byte)))) |
           (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, byte)))) << 32);
}

// Of a 64-byte block's line feeds and CRs (as bits), the line feeds that end an empty line: right after a line
// feed, or after a CR right after one; last* are the block before's, the top bits reaching into this block.
inline std::uint64_t emptyLineEnds(std::uint64_t feeds, std::uint64_t returns, std::uint64_t lastFeeds,
                                   std::uint64_t lastReturns)
{
    const std::uint64_t feedBefore = (feeds << 1) | (lastFeeds >> 63);
    const std::uint64_t feedTwoBefore = (feeds << 2) | (lastFeeds >> 62);
    const std::uint64_t returnBefore = (returns << 1) | (lastReturns >> 63);
    return feeds & (feedBefore | (returnBefore & feedTwoBefore));
}

// 64 bytes at a time: the line feeds and CRs as bit masks, each line feed's empty line told by the bits of the
// one or two bytes before it, carried over from the last 64 bytes.
__attribute__((target("avx2,popcnt"))) std::uint64_t countEmptyLinesAvx2(const char *data, std::size_t size)
{
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    std::uint64_t count = 0;
    std::uint64_t lastFeeds = std::uint64_t(1) << 63; // the line feed before the start
    std::uint64_t lastReturns = 0;
    std::size_t i = 0;
    for (; size - i >= 64; i += 64) {
        const __m256i low = _mm256_loadu_si256((const __m256i *)(data + i));
        const __m256i high = _mm256_loadu_si256((const __m256i *)(data + i + 32));
        const std::uint64_t feeds = maskOf(low, high, lineFeed);
        const std::uint64_t returns = maskOf(low, high, carriageReturn);
        count += std::uint64_t(_mm_popcnt_u64(emptyLineEnds(feeds, returns, lastFeeds, lastReturns)));
        lastFeeds = feeds;
        lastReturns = returns;
    }
    const char before = i == 0 ? '\n' : data[i - 1];
    const char twoBefore = i == 0 ? '\0' : data[i - 2];
    return count + countEmptyLinesPlain(data + i, size - i, before, twoBefore);
}

// Stretches of 512 bytes are passed by their counts alone, as findNthLineFeedAvx2 passes them: byte counters of the
// line feeds and of the empty lines' (a line feed after a line feed, or after a CR after one). The stretch that
// holds the nth line, the first 64 bytes and the rest are gone through 64 bytes at a time as countEmptyLinesAvx2
// tells the empty lines, the lines that are not empty counted down by popcount.
__attribute__((target("avx2,popcnt,bmi"))) ByteScanner::LineSearch findNthNonEmptyLineAvx2(const char *data,
                                                                                            std::size_t size,
                                                                                            std::uint64_t nth)
{
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    ByteScanner::LineSearch search;
    std::uint64_t lastFeeds = std::uint64_t(1) << 63; // the line feed before the start
    std::uint64_t lastReturns = 0;
    std::size_t i = 0;
    std::size_t masksUntil = 64;
    for (;;) {
        for (; i < masksUntil && size - i >= 64; i += 64) {
            const __m256i low = _mm256_loadu_si256((const __m256i *)(data + i));
            const __m256i high = _mm256_loadu_si256((const __m256i *)(data + i + 32));
            const std::uint64_t feeds = maskOf(low, high, lineFeed);
            const std::uint64_t returns = maskOf(low, high, carriageReturn);
            const std::uint64_t empty = emptyLineEnds(feeds, returns, lastFeeds, lastReturns);
            const std::uint64_t full = feeds & ~empty;
            const auto here = std::uint64_t(_mm_popcnt_u64(full));
            if (here >= nth) {
                std::uint64_t bits = full;
                for (std::uint64_t skip = nth - 1; skip > 0; --skip)
                    bits &= bits - 1;
                const unsigned bit = unsigned(_tzcnt_u64(bits));
                const std::uint64_t upTo = bit == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << bit) - 1;
                search.lineFeeds += std::uint64_t(_mm_popcnt_u64(feeds & upTo));
                search.emptyLines += std::uint64_t(_mm_popcnt_u64(empty & upTo));
                search.end = i + bit + 1;
                return search;
            }
            nth -= here;
            search.lineFeeds += std::uint64_t(_mm_popcnt_u64(feeds));
            search.emptyLines += std::uint64_t(_mm_popcnt_u64(empty));
            lastFeeds = feeds;
            lastReturns = returns;
        }
        if (size - i < 64)
            break;
        for (; size - i >= 512; i += 512) {
            __m256i feeds = _mm256_setzero_si256(), empties = feeds;
            for (std::size_t at = i; at < i + 512; at += 32) {
                const __m256i here = _mm256_loadu_si256((const __m256i *)(data + at));
                const __m256i one = _mm256_loadu_si256((const __m256i *)(data + at - 1));
                const __m256i two = _mm256_loadu_si256((const __m256i *)(data + at - 2));
                const __m256i feed = _mm256_cmpeq_epi8(here, lineFeed);
                const __m256i afterFeed = _mm256_cmpeq_epi8(one, lineFeed);
                const __m256i afterFeedAndReturn =
                    _mm256_and_si256(_mm256_cmpeq_epi8(one, carriageReturn), _mm256_cmpeq_epi8(two, lineFeed));
                feeds = _mm256_sub_epi8(feeds, feed);
                empties = _mm256_sub_epi8(empties, _mm256_and_si256(feed, _mm256_or_si256(afterFeed, afterFeedAndReturn)));
            }
            const std::uint64_t lineFeeds = sumBytes(feeds), emptyLines = sumBytes(empties);
            if (lineFeeds - emptyLines >= nth)
                break;
            nth -= lineFeeds - emptyLines;
            search.lineFeeds += lineFeeds;
            search.emptyLines += emptyLines;
        }
        // The bytes before the next 64 as the masks would have carried them.
        lastFeeds = (data[i - 1] == '\n' ? std::uint64_t(1) << 63 : 0) | (data[i - 2] == '\n' ? std::uint64_t(1) << 62 : 0);
        lastReturns = data[i - 1] == '\r' ? std::uint64_t(1) << 63 : 0;
        masksUntil = size - i >= 512 ? i + 512 : size;
    }
    const char before = i == 0 ? '\n' : data[i - 1];
    const char twoBefore = i == 0 ? '\0' : data[i - 2];
    return findNthNonEmptyLinePlain(data, size, i, nth, search, before, twoBefore);
}

#endif

} // namespace

ByteScanner::LineSearch ByteScanner::findNthNonEmptyLine(const char *data, std::size_t size, std::uint64_t nth)
{
    if (nth == 0)
        return LineSearch{0, 0, 0};
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return findNthNonEmptyLineAvx2(data, size, nth);
#endif
    return findNthNonEmptyLinePlain(data, size, 0, nth, LineSearch{}, '\n', '\0');
}

void ByteScanner::setVectorsEnabled(bool enabled)
{
    vectorsEnabled = enabled;
}

std::uint64_t ByteScanner::countLineFeeds(const char *data, std::size_t size)
{
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return countLineFeedsAvx2(data, size);
#endif
    if (!vectorsEnabled)
        return countLineFeedsPlain(data, size);
    // memchr is vectorised by the C library on every platform.
    std::uint64_t count = 0;
    const char *end = data + size;
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
        ++count;
    return count;
}

ByteScanner::WordBytes ByteScanner::countWordBytes(const char *data, std::size_t size)
{
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return countWordBytesAvx2(data, size);
#endif
    return countWordBytesPlain(data, size);
}

std::size_t ByteScanner::findNthLineFeed(const char *data, std::size_t size, std::uint64_t nth)
{
    if (nth == 0)
        return size;
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return findNthLineFeedAvx2(data, size, nth);
#endif
    const char *end = data + size;
    for (const char *p = data; p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!p)
            break;
        if (--nth == 0)
            return std::size_t(p - data);
    }
    return size;
}

std::size_t ByteScanner::findNthSeparator(const char *data, std::size_t size, std::uint64_t nth)
{
    if (nth == 0)
        return size;
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return findNthSeparatorAvx2(data, size, nth);
#endif
    return findNthSeparatorPlain(data, size, nth);
}

std::uint64_t ByteScanner::countEmptyLines(const char *data, std::size_t size)
{
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return countEmptyLinesAvx2(data, size);
#endif
    return countEmptyLinesPlain(data, size, '\n', '\0');
}

void ByteScanner::maskWordBytes(const char *data, std::size_t size, const WordMasks &masks)
{
#ifdef KESTRAND_X86
    if (vectorsEnabled && hasAvx2())
        return maskWordBytesAvx2(data, size, masks);
#endif
    maskWordBytesPlain(data, size, 0, masks);
}
