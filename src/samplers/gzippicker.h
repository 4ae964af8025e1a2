#pragma once

#include "draw/linereservoir.h"
#include "input/readprogress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LineIndexCache;
class RandomSource;

// Picks from a gzip file through its saved access points (LineIndexCache::gzipIndex), decompressing only around
// the picked lines: the very lines, with the very draws, that a LineReservoir fed the whole text would pick.
class GzipPicker
{
public:
    // count lines of the regular gzip file at path, in random order, and how many lines it holds; nothing when the
    // file has no access points worth using (yet), so that it is read through as before.
    static std::optional<std::vector<LineReservoir::Line>> pick(LineIndexCache &cache, RandomSource &random,
                                                                const std::string &path, std::uint64_t count,
                                                                const ReadProgress &progress,
                                                                std::uint64_t *lines = nullptr);
};
