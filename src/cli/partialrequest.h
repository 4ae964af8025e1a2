#pragma once

#include <cstdint>
#include <optional>

// The part of the command line that makes a run one of a distributed sample (--split, --partition, --partial,
// --merge); the rest of what such a run needs is read from the same options (cli/commandoptions.h).
struct PartialRequest
{
    std::optional<std::uint64_t> splitPart; // I of --split I/N
    std::uint64_t splitParts = 0;           // N; 0 without --split
    std::optional<std::uint64_t> partition;
    bool partial = false;
    bool merge = false;

    // Whether any of these options was given, so that the run is this request's.
    bool active() const;
    // The random stream of this partition: derived from seed and the partition's number, so that every partition
    // of a repeatable run draws differently.
    std::uint64_t partitionSeed(std::uint64_t seed) const;
};
