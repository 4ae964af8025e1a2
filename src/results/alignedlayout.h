#pragma once

#include "results/listviewtable.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The column-aligned text of "Save Results As Text File" and kestrand-pick --format aligned: every entry padded
// with spaces to its column's width (the header counts) and followed by a TAB, every line ended by CR LF. The
// widths must be known before the first line, so a writer makes two passes: one to measure, one to write.
class AlignedLayout
{
public:
    static constexpr std::string_view LineEnd = "\r\n";

    // Each column as wide as its widest entry, header included; beforeCell runs before each cell is measured.
    template <typename BeforeCell>
    static std::vector<std::uint64_t> columnWidths(const ListviewTable &table, BeforeCell &&beforeCell)
    {
        std::vector<std::uint64_t> widths(std::size_t(table.columnCount()), 0);
        for (int column = 1; column <= table.columnCount(); ++column) {
            std::uint64_t width = table.header(column).size();
            for (int row = 1; row <= table.rowCount(); ++row) {
                beforeCell();
                width = std::max<std::uint64_t>(width, table.cell(row, column).size());
            }
            widths[std::size_t(column - 1)] = width;
        }
        return widths;
    }

    // entry, the spaces that fill it to width (none when it is as wide already) and a TAB.
    static void appendEntry(std::string &line, std::string_view entry, std::uint64_t width);

    // What follows the length bytes of an entry written already: the spaces up to width and the TAB, handed to
    // write in blocks, so that a column a gigabyte wide is padded without holding it.
    template <typename Write> static void writePadding(Write &&write, std::uint64_t length, std::uint64_t width)
    {
        static const std::string spaces(4096, ' ');
        for (std::uint64_t left = width > length ? width - length : 0; left > 0;) {
            const std::size_t some = std::size_t(std::min<std::uint64_t>(left, spaces.size()));
            write(std::string_view(spaces.data(), some));
            left -= some;
        }
        write(std::string_view("\t"));
    }
};
