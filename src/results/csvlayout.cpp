/*
 * Formats CSV fields. A field containing a comma, a quote, CR or LF is wrapped in Quote with its
 * bytes passed through writeQuotedBlock; any other field is copied unchanged.
 */
#include "results/csvlayout.h"

#include <charconv>

bool CsvLayout::needsQuotes(std::string_view field)
{
    return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string CsvLayout::field(std::string_view text)
{
    std::string written;
    appendField(written, text);
    return written;
}

void CsvLayout::appendField(std::string &into, std::string_view text)
{
    if (!needsQuotes(text)) {
        into.append(text);
        return;
    }
    into.append(Quote);
    writeQuotedBlock([&](std::string_view bytes) { into.append(bytes); }, text);
    into.append(Quote);
}

std::string CsvLayout::sourceFields(const std::string &path, std::uint64_t line)
{
    std::string fields;
    appendSourceFields(fields, path, line);
    return fields;
}

void CsvLayout::appendSourceFields(std::string &into, std::string_view path, std::uint64_t line)
{
    appendField(into, path);
    // 24 characters hold any 64-bit value in decimal, which has at most 20 digits.
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, line).ptr;
    into.append(",").append(number, std::size_t(end - number)).append(",");
}
