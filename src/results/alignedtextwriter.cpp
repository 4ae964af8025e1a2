/*
 * Writes a ListviewTable as column-aligned text in two passes: column widths are measured over
 * headers and cells first, then each line is built with AlignedLayout. render builds the whole
 * text in memory without yielding; saveAlignedText writes line by line through a ReplacingTextFile
 * from the factory, running each step inside a NumberedProcedure and stopping where a checked step
 * fails.
 */
#include "results/alignedtextwriter.h"

#include "core/numberedprocedure.h"
#include "platform/services.h"
#include "results/alignedlayout.h"
#include "results/listviewtable.h"

#include <algorithm>
#include <vector>

AlignedTextWriter::AlignedTextWriter(const Services &services, ErrorReport &report)
    : m_services(services), m_report(report)
{
}

std::string AlignedTextWriter::render(const ListviewTable &table)
{
    // Nothing to yield to while building in memory, so the per-cell hook does nothing.
    const std::vector<std::uint64_t> widths = AlignedLayout::columnWidths(table, [] {});
    // Each line is every width plus its TAB plus CR LF: widths 3 and 5 give 3+1+5+1+2 = 12 bytes.
    std::uint64_t lineLength = AlignedLayout::LineEnd.size();
    for (const std::uint64_t width : widths)
        lineLength += width + 1;

    std::string text;
    // No entry is wider than its column's width, so every line has exactly lineLength bytes: with
    // 2 rows, 12 × 3 = 36 bytes for header and rows.
    text.reserve(std::size_t(lineLength) * std::size_t(table.rowCount() + 1));
    const int columns = table.columnCount();
    for (int column = 1; column <= columns; ++column)
        AlignedLayout::appendEntry(text, table.header(column), widths[size_t(column - 1)]);
    text += AlignedLayout::LineEnd;
    for (int row = 1; row <= table.rowCount(); ++row) {
        for (int column = 1; column <= columns; ++column)
            AlignedLayout::appendEntry(text, table.cell(row, column), widths[size_t(column - 1)]);
        text += AlignedLayout::LineEnd;
    }
    return text;
}

void AlignedTextWriter::saveAlignedText(const ListviewTable &table, const std::string &path)
{
    NumberedProcedure procedure(m_report, Location);

    const int columns = table.columnCount();
    const std::vector<std::uint64_t> widths =
        AlignedLayout::columnWidths(table, [&] { procedure.run(122, [&] { yield(); }); });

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
        procedure.run(162, [&] { AlignedLayout::appendEntry(line, table.header(column), widths[size_t(column - 1)]); });
    }
    // After a failed write the rest of the file is lost anyway; stopping keeps it to one report, and the old file
    // stays because nothing was committed.
    if (!procedure.run(170, [&] { file->writeLine(line); }))
        return;

    const int rows = table.rowCount();
    for (int row = 1; row <= rows; ++row) {
        procedure.run(184, [&] { yield(); });
        // appendEntry appends, so the line from the previous row must be emptied first.
        line.clear();
        for (int column = 1; column <= columns; ++column) {
            procedure.run(192, [&] { yield(); });
            procedure.run(
                194, [&] { AlignedLayout::appendEntry(line, table.cell(row, column), widths[size_t(column - 1)]); });
        }
        if (!procedure.run(222, [&] { file->writeLine(line); }))
            return;
    }

    // Commit comes last, so an existing file is replaced only after every line was written.
    procedure.run(232, [&] { file->commit(); });
}

void AlignedTextWriter::yield() const
{
    // A null pump means no yielding.
    if (m_services.pump)
        m_services.pump->processEvents();
}
