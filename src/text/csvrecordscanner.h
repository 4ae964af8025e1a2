#pragma once

#include <string_view>

// Tells whether a line break ends an RFC 4180 record: it does unless it stands inside a quoted field. Each double
// quote turns quoting on or off, so a doubled quote inside a quoted field leaves it on; the bytes may come in any
// pieces.
class CsvRecordScanner
{
public:
    void scan(std::string_view bytes);
    bool insideQuotes() const { return m_inside; }
    void reset() { m_inside = false; }

private:
    bool m_inside = false;
};
