/*
 * Splits a fuzzed input into a selector byte and the rest, then cuts the rest at record separators
 * into a bounded number of parts.
 */
#include "fuzzinput.h"

FuzzInput::FuzzInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input keeps selector 0 and an empty rest, so data is never read.
    if (size == 0)
        return;
    m_selector = data[0];
    m_rest = std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1);
}

std::vector<std::string_view> FuzzInput::parts(std::size_t most) const
{
    std::vector<std::string_view> parts;
    std::string_view rest = m_rest;
    // Stops cutting one part short of most, so the final push always adds the remainder; with most
    // 2, "a", separator, "b", separator, "c" gives "a" and "b", separator, "c".
    while (parts.size() + 1 < most) {
        const std::size_t at = rest.find(Separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    parts.push_back(rest);
    return parts;
}
