#pragma once

#include <cstddef>
#include <cstdint>

// The hot loops of the readers: counting and finding line feeds, word separators and carriage returns in a
// buffer. Uses AVX2 when the processor has it, SSE2 or plain loops otherwise; every path gives the same answers.
class ByteScanner
{
public:
    struct WordBytes
    {
        std::uint64_t separators = 0;      // spaces and line feeds
        std::uint64_t carriageReturns = 0; // removed by the word rule
    };

    static std::uint64_t countLineFeeds(const char *data, std::size_t size);
    static WordBytes countWordBytes(const char *data, std::size_t size);
    // The empty lines among the lines that end in data, which starts a line: line feeds that start a line or
    // follow a CR that does (the line rule's empty lines).
    static std::uint64_t countEmptyLines(const char *data, std::size_t size);
    // Where data, which starts a line, passes the line feed that ends its nth (1-based) line that is not empty:
    // end is the place after that line feed, lineFeeds and emptyLines those passed up to there. With fewer such
    // lines, end is size and the counts are those of all data. One pass, for skipping empty lines.
    struct LineSearch
    {
        std::size_t end = 0;
        std::uint64_t lineFeeds = 0;
        std::uint64_t emptyLines = 0;
    };
    static LineSearch findNthNonEmptyLine(const char *data, std::size_t size, std::uint64_t nth);
    // Position of the nth (1-based) line feed, or size when there are fewer.
    static std::size_t findNthLineFeed(const char *data, std::size_t size, std::uint64_t nth);
    // Position of the nth (1-based) space or line feed, or size when there are fewer.
    static std::size_t findNthSeparator(const char *data, std::size_t size, std::uint64_t nth);

    // The word bytes as bit masks, one per 64 bytes (bit i of mask m stands for byte 64 m + i), so that words can
    // be counted and found by popcount instead of byte by byte. Each array gets size / 64 + 1 masks; bits at and
    // past size are clear.
    struct WordMasks
    {
        std::uint64_t *separators;      // spaces and line feeds
        std::uint64_t *lineFeeds;       // line feeds alone
        std::uint64_t *carriageReturns; // CRs
    };
    static void maskWordBytes(const char *data, std::size_t size, const WordMasks &masks);

    // For tests: turn the vector paths off so the plain loops can be checked against them.
    static void setVectorsEnabled(bool enabled);
};
