#pragma once

#include "cli/fileintake.h"
#include "cli/outputformat.h"
#include "cli/partialrequest.h"
#include "samplers/pickoptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything one command line asks for, filled in by CommandLineParser and read as it is by every command: the
// run gets `pick` itself, the partial and merge runs read the same fields.
struct CommandOptions
{
    // What the command does instead of picking rows: --help and --version before all, then --list, then the
    // decks' reset and status (both may be asked for).
    bool help = false;
    bool version = false;
    bool list = false;
    bool dealStatus = false;
    bool dealReset = false;
    // What the run draws; streams are welcome on the command line.
    PickOptions pick = [] {
        PickOptions options;
        options.acceptStreams = true;
        return options;
    }();
    // -n was given: a merge then takes the count from it instead of from the partials, and -r without it draws
    // without end.
    bool countGiven = false;
    std::optional<std::uint64_t> seed;
    // --prob as partials write it: the shortest text that reads back as the same number; empty without --prob.
    std::string probabilityText;
    OutputFormat format = OutputFormat::Plain;
    std::string output; // empty: standard output
    bool zeroTerminated = false;
    PartialRequest partial;
    std::vector<FileIntake::Entry> intakes;
};
