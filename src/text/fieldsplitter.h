#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Finds one field of a record by scanning its bytes: fields are cut at a one-byte delimiter, or read as RFC 4180
// does (a field in double quotes may hold the delimiter, line breaks and doubled quotes). A field's value is a view
// into the record; only a quoted field with doubled quotes is spelled out, into a buffer the splitter reuses, so a
// record costs no allocation.
class FieldSplitter
{
public:
    FieldSplitter(char delimiter, bool quoted);

    // Field index (0-based) of record into value; false when the record has fewer fields. value stays good until
    // the next call.
    bool field(std::string_view record, std::size_t index, std::string_view &value);
    // How many fields record has.
    std::size_t count(std::string_view record);
    // Every field of record, spelled out: for a header, once per file.
    std::vector<std::string> fields(std::string_view record);

private:
    // The field that starts at from; returns where the next one starts, or npos when this one was the last.
    std::size_t next(std::string_view record, std::size_t from, std::string_view *value);

    char m_delimiter;
    bool m_quoted;
    std::string m_spelled;
};
