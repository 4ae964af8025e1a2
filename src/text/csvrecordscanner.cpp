/*
 * Flips the quoting state once for each double quote that memchr finds, and keeps that state
 * between calls so a record may arrive cut at any byte.
 */
#include "text/csvrecordscanner.h"

#include <cstring>

void CsvRecordScanner::scan(std::string_view bytes)
{
    const char *at = bytes.data();
    const char *end = at + bytes.size();
    while (at < end) {
        const void *quote = std::memchr(at, '"', std::size_t(end - at));
        if (!quote)
            return;
        m_inside = !m_inside;
        at = static_cast<const char *>(quote) + 1;
    }
}
