#include "results/alignedtextwriter.h"

#include "core/numberedprocedure.h"
#include "platform/services.h"
#include "results/listviewtable.h"

#include <algorithm>
#include <vector>

namespace {
// An entry, the spaces that fill it to its column's width (none when it is already as wide) and a TAB.
void appendPadded(std::string &line, const std::string &entry, size_t width)
{
    line += entry;
    if (entry.size() < width)
        line.append(width - entry.size(), ' ');
    line += '\t';
}

// Each column as wide as its widest entry, header included; beforeCell runs before each cell is measured.
template <typename BeforeCell> std::vector<size_t> columnWidths(const ListviewTable &table, BeforeCell &&beforeCell)
{
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    std::vector<size_t> widths(size_t(columns), 0);
    for (int column = 1; column <= columns; ++column) {
        size_t width = table.header(column).size();
        for (int row = 1; row <= rows; ++row) {
            beforeCell();
            width = std::max(width, table.cell(row, column).size());
        }
        widths[size_t(column - 1)] = width;
    }
    return widths;
}
} // namespace

AlignedTextWriter::AlignedTextWriter(const Services &services, ErrorReport &report)
    : m_services(services), m_report(report)
{
}

std::string AlignedTextWriter::render(const ListviewTable &table)
{
    const std::vector<size_t> widths = columnWidths(table, [] {});
    size_t lineLength = 2; // CR LF
    for (const size_t width : widths)
        lineLength += width + 1;

    std::string text;
    text.reserve(lineLength * size_t(table.rowCount() + 1));
    const int columns = table.columnCount();
    for (int column = 1; column <= columns; ++column)
        appendPadded(text, table.header(column), widths[size_t(column - 1)]);
    text += "\r\n";
    for (int row = 1; row <= table.rowCount(); ++row) {
        for (int column = 1; column <= columns; ++column)
            appendPadded(text, table.cell(row, column), widths[size_t(column - 1)]);
        text += "\r\n";
    }
    return text;
}

void AlignedTextWriter::saveListviewProperlySpaced(const ListviewTable &table, const std::string &path)
{
    NumberedProcedure procedure(m_report, Location);

    const int columns = table.columnCount();
    const std::vector<size_t> widths = columnWidths(table, [&] { procedure.run(122, [&] { yield(); }); });

    std::string line;
    std::unique_ptr<ReplacingTextFile> file;
    // A file that cannot be created gets no header, rows or close of its own to fail: one report is enough.
    if (!procedure.run(156, [&] {
            file = m_openFile(path);
            file->create();
        }))
        return;

    for (int column = 1; column <= columns; ++column) {
        procedure.run(160, [&] { yield(); });
        procedure.run(162, [&] { appendPadded(line, table.header(column), widths[size_t(column - 1)]); });
    }
    // After a failed write the rest of the file is lost anyway; stopping keeps it to one report, and the old file
    // stays because nothing was committed.
    if (!procedure.run(170, [&] { file->writeLine(line); }))
        return;

    const int rows = table.rowCount();
    for (int row = 1; row <= rows; ++row) {
        procedure.run(184, [&] { yield(); });
        line.clear();
        for (int column = 1; column <= columns; ++column) {
            procedure.run(192, [&] { yield(); });
            procedure.run(194, [&] { appendPadded(line, table.cell(row, column), widths[size_t(column - 1)]); });
        }
        if (!procedure.run(222, [&] { file->writeLine(line); }))
            return;
    }

    procedure.run(232, [&] { file->commit(); });
}

void AlignedTextWriter::yield() const
{
    if (m_services.pump)
        m_services.pump->processEvents();
}
