/*
 * Reads the options' numbers digit by digit: whole numbers with an overflow test, probabilities by
 * checking the digits before strtod converts them, and percentages as exact integers with no
 * floating point.
 */
#include "cli/numberparser.h"

#include <cstdlib>
#include <string>

bool NumberParser::digitsOnly(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::uint64_t> NumberParser::whole(std::string_view text)
{
    if (!digitsOnly(text))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        const std::uint64_t digit = std::uint64_t(c - '0');
        // The test comes before multiplying: 18446744073709551615 passes, but for ...616 the value
        // 1844674407370955161 exceeds (max - 6) / 10 = 1844674407370955160 and is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<double> NumberParser::probability(std::string_view text)
{
    // strtod alone would take spaces, signs, hex, exponents, "inf" and "nan": the digits are checked first.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Both sides empty means "" or "."; one may be empty, so ".5" and "1." both pass on.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    if ((!whole.empty() && !digitsOnly(whole)) || (!fraction.empty() && !digitsOnly(fraction)))
        return std::nullopt;
    const std::string copy(text);
    const double p = std::strtod(copy.c_str(), nullptr);
    // 0, "0.0" and anything above 1 such as "1.5" are refused; "1" and "1.0" pass.
    if (!(p > 0 && p <= 1))
        return std::nullopt;
    return p;
}

std::optional<std::int64_t> NumberParser::percentBillionths(std::string_view text)
{
    constexpr std::size_t Decimals = 9;
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // At most 3 whole digits and 9 decimals keep the value within int64 before the range test.
    if ((whole.empty() && fraction.empty()) || fraction.size() > Decimals || whole.size() > 3)
        return std::nullopt;
    if ((!whole.empty() && !digitsOnly(whole)) || (!fraction.empty() && !digitsOnly(fraction)))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : whole)
        value = value * 10 + (c - '0');
    // Always 9 decimals, padded with zeros: "12.5" gives 12, then 12500000000.
    for (std::size_t i = 0; i < Decimals; ++i)
        value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // 100'000'000'000 is 100 percent: "100.000000001" and "101" are refused.
    if (value > 100'000'000'000)
        return std::nullopt;
    return value;
}
