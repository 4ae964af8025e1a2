#pragma once

#include "cli/rowstreamwriter.h"
#include "samplers/extractmode.h"

#include <cstdint>
#include <optional>
#include <string>

// The options of runs that take part in a distributed sample (--split, --partition, --partial, --merge), with the
// rest of the command line they need, the line-all sampling options (--header, --prob) among it.
struct PartialRequest
{
    // The long options this request parses, numbered clear of the others.
    enum Option : int { SplitOption = 300, PartitionOption, PartialOption, MergeOption };

    std::optional<std::uint64_t> splitPart; // I of --split I/N
    std::uint64_t splitParts = 0;           // N; 0 without --split
    std::optional<std::uint64_t> partition;
    bool partial = false;
    bool merge = false;

    // Filled in from the rest of the command line when the request is handed over.
    bool header = false;
    std::string probability; // as written in partials, empty without --prob
    double probabilityValue = 0;
    ExtractMode mode = ExtractMode::LineFromEachFile;
    std::uint64_t count = 1;
    bool countGiven = false;
    std::optional<std::uint64_t> seed;
    bool skipEmpty = false;
    bool withSource = false;
    bool zeroTerminated = false;
    bool plainFormat = true;
    RowStreamWriter::Layout layout = RowStreamWriter::Layout::Plain;
    std::string output;

    // Whether any of these options was given, so that the run is this request's.
    bool active() const;
    // Takes the value of one of the options above; returns the usage error, or nothing.
    std::string take(int code, const std::string &value);
    // The usage error of the whole request once every option is in, or nothing.
    std::string check() const;
    // The random stream of this partition: derived from the seed and the partition's number, so that every
    // partition of a repeatable run draws differently.
    std::uint64_t partitionSeed() const;
};
