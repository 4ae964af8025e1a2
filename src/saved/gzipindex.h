#pragma once

#include "input/fileidentity.h"
#include "input/readprogress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Access points into a gzip file, so that a line of its text is found by decompressing from the nearest point
// before it rather than from the start. Each point is a deflate block boundary: its place in the compressed
// bytes (to the bit), its place in the text, the line feeds before it and the 32 KiB of text before it (kept
// compressed), which a new decompressor takes as its dictionary. A point is placed once 4 MiB of text or 2 MiB
// of compressed bytes passed since the last one, whichever comes first, as long as the index so far stays
// within 1.5 % of the compressed bytes so far: so the index stays under 2 % of the file, and a line costs the
// decompression of a few MiB of text (more only where the text compresses so well that its windows, kept
// compressed, would outgrow the budget). Concatenated members read as one text, as the line reader reads them;
// bytes after the last member that start none are ignored.
class GzipIndex
{
public:
    struct Spacing
    {
        std::uint64_t text = 4 * 1024 * 1024;
        std::uint64_t compressed = 2 * 1024 * 1024;
        double budget = 0.015; // of the compressed bytes
    };
    static constexpr std::size_t WindowSize = 32 * 1024;

    struct Point
    {
        std::uint64_t compressedOffset = 0; // the byte holding the first bit of the block
        int bits = 0;                       // bits of the byte before compressedOffset that belong to the block
        std::uint64_t textOffset = 0;
        std::uint64_t lineFeedsBefore = 0;
        std::string window; // the text before, compressed; empty at the start of the file
    };

    // Reads the gzip file at descriptor, of identity as it was opened, from its start through and notes the points;
    // progress is told the compressed bytes read. Nothing when progress asked to stop. Throws Failure (with path)
    // on damaged data.
    static std::optional<GzipIndex> build(int descriptor, const FileIdentity &identity, const std::string &path,
                                          const ReadProgress &progress, Spacing spacing);
    static std::optional<GzipIndex> build(int descriptor, const FileIdentity &identity, const std::string &path,
                                          const ReadProgress &progress = {});

    // The version of the file the index describes.
    const FileIdentity &identity() const { return m_identity; }
    std::uint64_t textSize() const { return m_textSize; }
    std::uint64_t lineFeeds() const { return m_lineFeeds; }
    bool endsWithLineFeed() const { return m_endsWithLineFeed; }
    // By the line rule (LineRule): at least one, even for an empty text.
    std::uint64_t entryCount() const;
    const std::vector<Point> &points() const { return m_points; }

    // Line (0-based) of the text, its line break left out, decompressed from the point before it. Throws
    // Failure when the file no longer holds what was indexed.
    std::string fetchLine(int descriptor, const std::string &path, std::uint64_t line) const;
    // The same, opening path, which must still hold the version indexed.
    std::string fetchLine(const std::string &path, std::uint64_t line) const;

    // The index as bytes, and back; nothing when the bytes are not a whole index.
    std::string format() const;
    static std::optional<GzipIndex> parse(std::string_view bytes);

private:
    FileIdentity m_identity;
    std::uint64_t m_textSize = 0;
    std::uint64_t m_lineFeeds = 0;
    bool m_endsWithLineFeed = false;
    std::vector<Point> m_points;
};
