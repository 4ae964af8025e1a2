#pragma once

#include "input/fileidentity.h"

#include <cstdint>
#include <string>
#include <vector>

// What one counting pass learned about a file's lines: enough to find any line again without holding the file.
struct LineIndex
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
    FileIdentity identity; // as the file was when counted
    std::uint64_t size = 0;       // the bytes counted
    std::uint64_t lineFeeds = 0;
    bool endsWithLineFeed = false;
    std::vector<Checkpoint> checkpoints;

    // The number of entries the line reader gives: at least one, even for an empty file.
    std::uint64_t entryCount() const
    {
        if (size == 0)
            return 1;
        return endsWithLineFeed ? lineFeeds : lineFeeds + 1;
    }
};
