#pragma once

#include "text/byterange.h"

#include <cstdint>
#include <string>
#include <vector>

// What one partition's run leaves for a merge: the lines it kept (with their keys when it keeps the K smallest), how
// many lines took part, and what must agree for two partials to merge. A line read in a range that starts inside
// its file knows its number only relative to the range; the ranges' line counts let a merge that holds the ranges
// before it work out the real number.
struct PartialSample
{
    // How the lines were kept: the K smallest random keys of all lines (or each by --prob); K per value of a field
    // (--group-by); the K smallest weighted keys (--weight); or every line of a key by its seeded hash (--key, by
    // --prob or the K smallest hashes).
    enum class Kind { Lines, GroupBy, Weight, Key };

    struct Line
    {
        // The random key; a weighted key's double as its bits (a key >= 0 orders alike either way); a key's hash.
        std::uint64_t key = 0;
        std::string value; // the group's value (--group-by) or the key (--key)
        std::string text;
        std::string path;         // with sources only
        std::uint64_t number = 0; // 1-based line of its file; 0 while pending
        // A pending number: the line's 0-based place in the range of file (0-based in list order) that begins at
        // byte from.
        std::uint64_t file = 0;
        std::uint64_t from = 0;
        std::uint64_t place = 0;
    };

    // A range read that is not a whole file: which file (0-based in list order), where in it, and how many lines
    // start in it.
    struct ReadRange
    {
        std::uint64_t file = 0;
        std::string path;
        ByteRange bytes;
        std::uint64_t lines = 0;
        bool operator==(const ReadRange &) const = default;
    };

    // What a merge checks for fit.
    Kind kind = Kind::Lines;
    std::string field;          // the field by number from 1, or by name (fieldNamed)
    bool fieldNamed = false;
    char delimiter = '\t';
    bool csv = false;
    std::uint64_t hashSeed = 0; // --key's hash seed
    std::uint64_t count = 0;    // K; 0 with a probability
    std::string probability; // the --prob value as given, empty for K
    bool skipEmpty = false;
    bool withSource = false;
    bool header = false;
    std::uint64_t splitParts = 0; // N of --split I/N, 0 for whole inputs
    std::uint64_t splitBytes = 0; // the bytes of all listed files the ranges were cut from
    std::uint64_t splitFiles = 0;
    std::vector<std::string> covers; // "split 3", "partition 7" or "run HEX": never twice in one merge

    std::uint64_t seen = 0;
    bool hasHeader = false;
    std::string headerText;
    std::string headerPath;
    std::vector<ReadRange> ranges;
    // By key for K and --weight, in input order for a probability and --key; with --group-by group by group in the
    // order of their first lines, each by key.
    std::vector<Line> lines;
};
