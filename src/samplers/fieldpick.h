#pragma once

#include <cstdint>
#include <string>

// A line mode's sampling by a field of each line: which kind, which field, and how lines split into fields.
struct FieldPick
{
    enum class Kind {
        None,
        GroupBy, // count lines of each distinct value
        Weight,  // count lines drawn in proportion to the value
        Key      // every line of a key or none: by probability, or count keys
    };

    Kind kind = Kind::None;
    std::uint64_t number = 0; // 1-based; 0 when the field is named
    std::string name;         // looked up in each file's header
    char delimiter = '\t';
    bool csv = false;           // fields and records as RFC 4180 reads them
    std::uint64_t hashSeed = 0; // the key hash's seed: the run's --seed, else 0
};
