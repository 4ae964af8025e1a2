#pragma once

#include "text/lineindex.h"
#include "input/readprogress.h"
#include "core/memoryblock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputFile;

// Counts a file's lines in one streaming pass, noting checkpoints on the way, and later finds one line by its
// index. Memory stays at one read buffer whatever the file's size or the length of its lines.
class LineCounter
{
public:
    static constexpr std::size_t BufferSize = 256 * 1024;
    // What one look-up of a single line reads at a time: a repeat pick through a saved index touches four pages
    // of the buffer, and a page a short run touches costs it more than a few more reads.
    static constexpr std::size_t PieceSize = 16 * 1024;

    // Where a line's text lies in its file, its line break (LF, and a CR before it or at the file's end) left out.
    struct Span
    {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    LineCounter();
    ~LineCounter();

    // Fails when the file ends before the size it had when it was opened.
    LineIndex count(InputFile &file);
    // The same, telling progress after each read; nothing when progress asked to stop before the file's end.
    std::optional<LineIndex> count(InputFile &file, const ReadProgress &progress);
    // Where line (0-based) of the counted file lies, read through file (the very file that was counted). Reads
    // at most a buffer or two around the line's ends, never the line itself; fails clearly when the file no
    // longer holds what was counted there.
    Span locateLine(InputFile &file, const LineIndex &index, std::uint64_t line);
    // Where lines (0-based, ascending) lie: as locateLine, each block read once however many lines it holds. The
    // text of a line up to heldUpTo bytes that lies in a block read is kept in held, from heldAt[i] (NotHeld for
    // lines left out), so that short lines need no read of their own and no allocation each.
    static constexpr std::size_t NotHeld = SIZE_MAX;
    // Held in MemoryBlock's memory: a hundred thousand lines then cost a few page faults, not thousands.
    struct Located
    {
        std::vector<Span, MemoryBlock::Allocator<Span>> spans;
        std::basic_string<char, std::char_traits<char>, MemoryBlock::Allocator<char>> held;
        std::vector<std::size_t, MemoryBlock::Allocator<std::size_t>> heldAt;
    };
    Located locateLines(InputFile &file, const LineIndex &index, const std::vector<std::uint64_t> &lines,
                        std::size_t heldUpTo);
    // The line's text when the counted file is still whole in the buffer from counting: no read at all.
    std::optional<std::string> heldLine(const LineIndex &index, std::uint64_t line) const;
    // The line's text, held or read.
    std::string fetchLine(InputFile &file, const LineIndex &index, std::uint64_t line);
    // The read buffer (BufferSize bytes), lent for other reads of the same file between look-ups; what it held
    // is forgotten.
    char *lendBuffer();
    // The bytes of span, read into one string; fails when they cannot be held or are no longer there.
    static std::string readSpan(InputFile &file, Span span);

private:
    static constexpr std::uint64_t UnknownLineFeeds = UINT64_MAX;

    // Notes a block just read at index.size in index: its checkpoint, its line feeds, its bytes.
    static void noteBlock(LineIndex &index, const char *block, std::size_t size);
    // The file offset of the nth (1-based) line feed of the counted file.
    std::uint64_t findLineFeed(InputFile &file, const LineIndex &index, std::uint64_t nth);
    // The byte at offset, from the block in the buffer when it holds it.
    char byteAt(InputFile &file, std::uint64_t offset);
    void loadBlock(InputFile &file, const LineIndex &index, std::size_t checkpoint);
    // locateLine with the block in the buffer kept from the last look-up in the same file.
    Span locateInLoaded(InputFile &file, const LineIndex &index, std::uint64_t line);
    // Where a sweep over the loaded block stands: the line feeds before offset.
    struct Sweep
    {
        std::uint64_t lineFeeds = 0;
        std::uint64_t offset = 0;
    };
    // The offset of the nth line feed, nth at least the sweep's: scanned on from the sweep within its block.
    std::uint64_t sweepToLineFeed(InputFile &file, const LineIndex &index, std::uint64_t nth, Sweep &sweep);
    // The offset of the nth line feed, scanned on from the sweep (within the loaded bytes) to the loaded bytes'
    // end; nothing when it lies beyond them.
    std::optional<std::uint64_t> sweepOnInLoaded(std::uint64_t nth, Sweep &sweep) const;

    std::unique_ptr<char[]> m_buffer;
    // Set when the last counted file fit in one buffer: fetching from it then needs no second read.
    std::optional<LineIndex::Checkpoint> m_wholeFile;
    std::string m_wholePath;
    FileIdentity m_wholeIdentity;
    // The block of the file being located that the buffer holds, while locating.
    std::uint64_t m_loadedOffset = 0;
    std::size_t m_loadedSize = 0;
    // The line feeds before m_loadedOffset.
    std::uint64_t m_loadedLineFeeds = UnknownLineFeeds;
};
