#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// RFC 4180 records (kestrand-pick --format csv): a field is quoted where it holds a comma, a quote, CR or LF, and
// a quote inside it is doubled; each record ends with CR LF. With sources, the file and the line are fields of
// their own before the text.
class CsvLayout
{
public:
    static constexpr std::string_view RecordEnd = "\r\n";
    static constexpr std::string_view Quote = "\"";

    static bool needsQuotes(std::string_view field);
    // The field as written: quoted where needed.
    static std::string field(std::string_view text);
    // The source fields of a record, each followed by its comma.
    static std::string sourceFields(const std::string &path, std::uint64_t line);
    // Both added to into, for a writer that keeps one buffer for every row.
    static void appendField(std::string &into, std::string_view text);
    static void appendSourceFields(std::string &into, std::string_view path, std::uint64_t line);

    // One block of a quoted field written in blocks (between the two Quotes): its quotes doubled.
    template <typename Write> static void writeQuotedBlock(Write &&write, std::string_view block)
    {
        for (std::size_t quote = block.find('"'); quote != std::string_view::npos; quote = block.find('"')) {
            write(block.substr(0, quote + 1));
            write(Quote);
            block.remove_prefix(quote + 1);
        }
        write(block);
    }
};
