/*
 * One table pairs each format with its --format name; parsing, naming and the list for messages
 * all read it, so a new format is added there alone.
 */
#include "cli/outputformat.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<std::string_view, OutputFormat>, 4> Names = {{{"plain", OutputFormat::Plain},
                                                                             {"aligned", OutputFormat::Aligned},
                                                                             {"comma", OutputFormat::Comma},
                                                                             {"csv", OutputFormat::Csv}}};
} // namespace

std::optional<OutputFormat> OutputFormatName::parse(std::string_view name)
{
    for (const auto &[text, format] : Names)
        if (text == name)
            return format;
    return std::nullopt;
}

std::string_view OutputFormatName::of(OutputFormat format)
{
    for (const auto &[text, known] : Names)
        if (known == format)
            return text;
    // Only a value outside the table's four reaches here; it is named as plain.
    return Names.front().first;
}

std::string OutputFormatName::choices()
{
    std::string text;
    // The first name gets no separator, the last " or ", the others ", ": "plain, aligned, comma
    // or csv".
    for (std::size_t i = 0; i < Names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == Names.size() ? " or " : ", ") + std::string(Names[i].first);
    return text;
}
