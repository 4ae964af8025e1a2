#pragma once

#include <string>
#include <string_view>

// Gives each partial in text the end line that its records and checksum call for, as a partial written by hand
// (or by another program) would carry: a fuzzed partial then gets past the checksum into the records' parser,
// which is where damage that a checksum cannot see would do harm.
class PartialSeal
{
public:
    static std::string seal(std::string_view text);
};
