/*
 * Turns stored option text into a bool. The text is first trimmed of ASCII blanks, then matched
 * against True or False without regard to letter case, and otherwise read as a finite decimal
 * number, where any nonzero value means on.
 */
#include "core/truthvalue.h"

#include "core/failure.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // first exists here, so find_last_not_of cannot be npos: "  ab " gives first 2 and last 3, so
    // substr(2, 2) is "ab".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view text, std::string_view word)
{
    // Only ASCII letters are folded, so a word with other bytes matches only byte for byte.
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        char w = word[i];
        if (w >= 'a' && w <= 'z')
            w = char(w - 'a' + 'A');
        if (c != w)
            return false;
    }
    return true;
}

// A plain decimal number; "nan", "inf" and hexadecimal forms are words, not numbers, to a person editing the
// settings file.
bool parseNumber(std::string_view text, double &number)
{
    // from_chars takes no leading '+', so it is dropped here; "+-1" then still fails the check
    // below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    // A digit or '.' must follow the sign, which turns away "nan", "inf" and "-inf" that
    // from_chars would accept.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // "1x" stops before the end and fails; a value out of range for double sets error.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(number);
}
} // namespace

bool TruthValue::fromText(const std::string &text)
{
    const std::string_view value = trimmed(text);
    if (equalsIgnoringCase(value, "True"))
        return true;
    if (equalsIgnoringCase(value, "False"))
        return false;
    double number = 0;
    // "0", "-0" and "0.0" give false; "2" or "0.5" give true.
    if (parseNumber(value, number))
        return number != 0.0;
    // Reached also by empty or blank-only text, which matches neither word nor number.
    throw Failure(Failure::TypeMismatch, "Type mismatch");
}
