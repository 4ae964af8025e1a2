#pragma once

#include "draw/groupeddraws.h"
#include "samplers/fieldpick.h"

#include <cstdint>
#include <optional>
#include <string>

// What a line-all draw for a distributed sample is asked for: which lines take part (all listed files, or the
// lines that start in one of N byte ranges of them taken together), what is kept of them, and what the partial
// says of itself so that a merge can check that partials fit together.
struct PartialOptions
{
    // --split I/N: range splitPart (from 0) of splitParts; splitParts 0 reads the whole files.
    std::uint64_t splitPart = 0;
    std::uint64_t splitParts = 0;
    // The partition a draw of whole files names; without one it is named at random, so that giving the same
    // partial twice to a merge is caught.
    std::optional<std::uint64_t> partition;

    // The K lines with the smallest random keys, or, when probability is given, each line on its own with that
    // chance: probability as written (it is stored so in the partial, where it must read back the same) and its
    // value.
    std::uint64_t count = 1;
    std::string probability;
    double probabilityValue = 0;
    bool skipEmpty = false;
    bool withSource = false;
    bool header = false;

    // Sampling by a field: its kind, where it is, and the seed of the lines' keys (every line's key is a hash of
    // it with the line's place, so that the same seed gives a line the same key whatever the split).
    FieldPick field;
    std::uint64_t lineKeySeed = 0;
    // What --group-by's kept lines may take in memory before they spill to temporary files.
    std::size_t groupMemoryLimit = GroupedDraws::DefaultMemoryLimit;

    // The kept lines become rows straight from this run, with no merge to work out their numbers: a line read in
    // a range that starts inside its file gets its number by counting the lines before the range.
    bool numberLines = false;
};
