#pragma once

#include "input/fileidentity.h"
#include "text/linerule.h"

#include <cstdint>

// What counting a file's lines comes to: the version of the file counted, the bytes counted, their line feeds and
// whether the last byte is one. Enough to say how many lines the file gives; a LineIndex adds where they lie, and
// a pool of many files keeps only this of each.
struct LineCount
{
    FileIdentity identity;  // as the file was when counted
    std::uint64_t size = 0; // the bytes counted
    std::uint64_t lineFeeds = 0;
    bool endsWithLineFeed = false;

    // The number of entries the line reader gives: at least one, even for an empty file.
    std::uint64_t entryCount() const { return LineRule::lineCount(size, lineFeeds, endsWithLineFeed); }
};
