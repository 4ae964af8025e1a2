#include "results/csvlayout.h"

bool CsvLayout::needsQuotes(std::string_view field)
{
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string CsvLayout::field(std::string_view text)
{
    if (!needsQuotes(text))
        return std::string(text);
    std::string quoted(Quote);
    writeQuotedBlock([&](std::string_view bytes) { quoted += bytes; }, text);
    quoted += Quote;
    return quoted;
}

std::string CsvLayout::sourceFields(const std::string &path, std::uint64_t line)
{
    return field(path) + "," + std::to_string(line) + ",";
}
