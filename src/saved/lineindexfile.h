#pragma once

#include "input/fileidentity.h"
#include "text/lineindex.h"

#include <optional>
#include <string>
#include <string_view>

// The text of a saved line index: a few header lines, then the line feeds before each checkpoint as 8-byte
// little-endian numbers (the checkpoints lie every LineCounter::BufferSize bytes, so their offsets are not
// kept: 32 KiB per GiB of text), then a checksum line.
//     kestrand line index 1
//     path /real/path
//     stamp DEVICE INODE SIZE MTIME MTIME_NS CTIME CTIME_NS
//     head HASH                  (of the first FingerprintSize bytes)
//     tail HASH                  (of the last FingerprintSize bytes)
//     lines LINE_FEEDS ENDS_WITH_LINE_FEED CHECKPOINTS
//     <CHECKPOINTS x 8 bytes>
//     end HASH
class LineIndexFile
{
public:
    static constexpr std::size_t FingerprintSize = 64 * 1024;

    struct Saved
    {
        std::string realPath;
        FileIdentity identity;
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        LineIndex index; // path and identity left empty; checkpoints without their first line feeds
    };

    // Whether index can be saved: its checkpoints lie where this format puts them.
    static bool fits(const LineIndex &index);
    static std::string format(const Saved &saved);
    // Nothing when text is damaged, of another version, or not whole.
    static std::optional<Saved> parse(std::string_view text);
};
