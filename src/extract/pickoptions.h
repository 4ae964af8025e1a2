#pragma once

#include <cstdint>

// What the command line can ask of a run beyond the window's one pick per unit. The defaults are the window's.
struct PickOptions
{
    std::uint64_t count = 1;    // distinct picks per unit
    bool skipEmpty = false;     // empty lines, words and files take no part
    bool withSource = false;    // each row says the file and line it comes from
    bool acceptStreams = false; // "-", FIFOs and terminals are read as streams

    // Whether the run draws exactly as the window does.
    bool drawsAsTheWindow() const { return count == 1 && !skipEmpty; }
};
