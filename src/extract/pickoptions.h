#pragma once

#include "extract/extractmode.h"

#include <cstdint>
#include <optional>

// What a run is asked to pick. The defaults beyond the mode are the window's one pick per unit; the command line
// asks for more.
struct PickOptions
{
    // None when the window has no option selected: the run then empties the rows and reads nothing.
    std::optional<ExtractMode> mode = ExtractMode::LineFromEachFile;
    std::uint64_t count = 1;    // distinct picks per unit
    bool skipEmpty = false;     // empty lines, words and files take no part
    bool withSource = false;    // each row says the file and line it comes from
    bool acceptStreams = false; // "-", FIFOs and terminals are read as streams
    bool deal = false;          // line modes: no line twice until every line was dealt (DealSampler)
    bool useIndex = true;       // regular files' line counts and indexes are saved and reused (LineIndexCache)

    // Whether the run draws exactly as the window does.
    bool drawsAsTheWindow() const { return count == 1 && !skipEmpty; }
};
