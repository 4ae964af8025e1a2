#pragma once

#include "samplers/extractmode.h"
#include "samplers/fieldpick.h"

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
    // The command line's sampling kinds.
    bool repeat = false;    // draws with replacement; with count All, without end (line-all)
    double probability = 0; // above 0: each line or word kept on its own with this chance, in input order
    bool inOrder = false;   // the picks written in input order instead of random order
    bool header = false;    // each input's first line is a header: never picked, written once first

    // A count that stands for every line: as many as there are, or without end when repeating.
    static constexpr std::uint64_t All = UINT64_MAX;
    bool deal = false;    // line modes: no line twice until every line was dealt (DealSampler)
    bool useIndex = true; // regular files' line counts and indexes are saved and reused (LineIndexCache)
    FieldPick field;      // sampling by a field of each line
    // At 0 or above: the count is this many billionths of a percent of the lines taking part (-n P%), rounded to
    // the nearest whole line, halves up.
    std::int64_t percentBillionths = -1;

    // Whether the run draws exactly as the window does.
    bool drawsAsTheWindow() const { return count == 1 && !skipEmpty && !drawsOtherKinds(); }
    // Whether a line mode reads through the keyed line sampler: headers, probabilities and repeats.
    bool drawsOtherKinds() const { return repeat || probability > 0 || header; }
};
