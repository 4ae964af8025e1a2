#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reading of the numbers the options take (-n, --seed, --prob, --split I/N, --partition): decimal digits
// only, as typed; no spaces around them, no sign, no hex, no exponent.
class NumberParser
{
public:
    // A whole number from 0 to the largest 64-bit one.
    static std::optional<std::uint64_t> whole(std::string_view text);
    // Digits only, however many: a whole number, perhaps past the largest one.
    static bool digitsOnly(std::string_view text);
    // A probability written as a plain decimal ("0.25", ".5", "1"), above 0 and at most 1.
    static std::optional<double> probability(std::string_view text);
    // A percentage from 0 to 100 written as a plain decimal ("12.5", "0"), with at most 9 decimals, in
    // billionths of a percent: exact, so that a share of the lines rounds the same on every machine.
    static std::optional<std::int64_t> percentBillionths(std::string_view text);
};
