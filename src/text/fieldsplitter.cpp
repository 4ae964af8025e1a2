/*
 * Splits records through one private scanner, next(), which the three public calls walk from
 * offset 0. field() skips fields without building their values, count() counts the starts that
 * next() reports, and fields() copies out every value. Unquoted fields are cut at the delimiter
 * with memchr; quoted ones run to their closing quote.
 */
#include "text/fieldsplitter.h"

#include <cstring>

FieldSplitter::FieldSplitter(char delimiter, bool quoted) : m_delimiter(delimiter), m_quoted(quoted) {}

std::size_t FieldSplitter::next(std::string_view record, std::size_t from, std::string_view *value)
{
    const char *bytes = record.data();
    const std::size_t size = record.size();
    // This plain path is taken when quoting is off, the record ends at from, or the field does not
    // open with a quote. For "a,b" from 0 the cut is at 1, the value is "a" and the next field
    // starts at 2.
    if (!m_quoted || from >= size || bytes[from] != '"') {
        const void *cut = from < size ? std::memchr(bytes + from, m_delimiter, size - from) : nullptr;
        const std::size_t end = cut ? std::size_t(static_cast<const char *>(cut) - bytes) : size;
        if (value)
            *value = record.substr(from, end - from);
        return cut ? end + 1 : std::string_view::npos;
    }
    // A quoted field: up to the quote that is not doubled. Bytes after it up to the delimiter (a record that does
    // not keep the rule) are taken as they stand rather than refused.
    std::size_t at = from + 1;
    bool doubled = false;
    std::size_t close = size;
    while (at < size) {
        const void *quote = std::memchr(bytes + at, '"', size - at);
        if (!quote)
            break;
        const std::size_t q = std::size_t(static_cast<const char *>(quote) - bytes);
        // A quote followed by a second quote is an escaped quote, so both are skipped and the
        // search stays inside the field.
        if (q + 1 < size && bytes[q + 1] == '"') {
            doubled = true;
            at = q + 2;
            continue;
        }
        close = q;
        break;
    }
    // end lies just past the closing quote; with no closing quote the field runs to the record's
    // end.
    std::size_t end = close < size ? close + 1 : size;
    const void *cut = end < size ? std::memchr(bytes + end, m_delimiter, size - end) : nullptr;
    const std::size_t fieldEnd = cut ? std::size_t(static_cast<const char *>(cut) - bytes) : size;
    if (value) {
        const std::string_view inside = record.substr(from + 1, (close < size ? close : size) - from - 1);
        const std::string_view after =
            close < size ? record.substr(close + 1, fieldEnd - close - 1) : std::string_view();
        // A value with no doubled quotes and nothing after its closing quote is a view into the
        // record; otherwise it is rebuilt in m_spelled, which the next call overwrites.
        if (!doubled && after.empty()) {
            *value = inside;
        } else {
            m_spelled.clear();
            // Each doubled pair keeps one quote, so a""b inside the quotes gives a"b.
            for (std::size_t i = 0; i < inside.size(); ++i) {
                m_spelled.push_back(inside[i]);
                if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"')
                    ++i;
            }
            m_spelled.append(after);
            *value = m_spelled;
        }
    }
    return cut ? fieldEnd + 1 : std::string_view::npos;
}

bool FieldSplitter::field(std::string_view record, std::size_t index, std::string_view &value)
{
    std::size_t at = 0;
    // The earlier fields are skipped with no value, so none of them is spelled out; running out
    // before index means the record has too few fields.
    for (std::size_t i = 0; i < index; ++i) {
        at = next(record, at, nullptr);
        if (at == std::string_view::npos)
            return false;
    }
    next(record, at, &value);
    return true;
}

std::size_t FieldSplitter::count(std::string_view record)
{
    // The count starts at one because even an empty record holds one empty field.
    std::size_t fields = 1;
    for (std::size_t at = next(record, 0, nullptr); at != std::string_view::npos; at = next(record, at, nullptr))
        ++fields;
    return fields;
}

std::vector<std::string> FieldSplitter::fields(std::string_view record)
{
    std::vector<std::string> all;
    std::size_t at = 0;
    for (;;) {
        std::string_view value;
        const std::size_t following = next(record, at, &value);
        // The value is copied here before the next call can reuse m_spelled.
        all.emplace_back(value);
        if (following == std::string_view::npos)
            return all;
        at = following;
    }
}
