#pragma once

#include "text/linecount.h"

#include <cstdint>
#include <string>
#include <vector>

// What one counting pass learned about a file's lines: enough to find any line again without holding the file.
struct LineIndex : LineCount
{
    static constexpr std::uint64_t NoLineFeed = UINT64_MAX;

    // A place in the file the counting pass passed through, the line feeds before it, and where the first line
    // feed of the block read from there lies: a long line's ends are then found without reading it through.
    struct Checkpoint
    {
        std::uint64_t offset = 0;
        std::uint64_t lineFeedsBefore = 0;
        std::uint64_t firstLineFeed = NoLineFeed;
    };

    std::string path;
    std::vector<Checkpoint> checkpoints;
};
