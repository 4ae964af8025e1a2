#pragma once

#include "extract/lineindex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class InputFile;

// Counts a file's lines in one streaming pass, noting checkpoints on the way, and later fetches one line by
// its index. Memory stays at one read buffer whatever the file's size.
class LineCounter
{
public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    LineCounter();
    ~LineCounter();

    LineIndex count(InputFile &file);
    // Line index (0-based) of the counted file, read through file (the same file, perhaps opened again).
    // Fails clearly when the file no longer holds what was counted.
    std::string fetchLine(InputFile &file, const LineIndex &index, std::uint64_t line);

private:
    // A line of the file whose whole text is still in the buffer from counting, or none.
    std::optional<std::string> takeFromBuffer(const LineIndex &index, std::uint64_t line) const;

    std::unique_ptr<char[]> m_buffer;
    // Set when the last counted file fit in one buffer: fetching from it then needs no second read.
    std::optional<LineIndex::Checkpoint> m_wholeFile;
    std::string m_wholePath;
    InputFile::Identity m_wholeIdentity;
};
