#pragma once

#include <string>
#include <string_view>

class ListviewTable;

// The comma-delimited text of "Save As Comma Delimited" and kestrand-pick --format comma: cells unchanged (no
// quoting, no padding), lines ended by CR LF. Two or more columns: a header line with a comma after every header,
// then the cells of each row joined by commas. One column (or none): no header, one row per line, and a comma
// after every row but the last, which joins the rows into one list.
class CommaLayout
{
public:
    static constexpr std::string_view LineEnd = "\r\n";

    static bool hasHeaderLine(int columns) { return columns > 1; }
    static void appendHeaderLine(std::string &line, const ListviewTable &table);
    // Row row of table without its line end.
    static void appendRowLine(std::string &line, const ListviewTable &table, int row);
    // Between two rows written one at a time, before the second: the comma that joins a single column's rows,
    // and the line end. After the last row comes LineEnd alone.
    static std::string_view betweenRows(int columns) { return columns > 1 ? LineEnd : std::string_view(",\r\n"); }
};
