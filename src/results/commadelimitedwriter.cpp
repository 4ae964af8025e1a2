#include "results/commadelimitedwriter.h"

#include "core/numberedprocedure.h"
#include "platform/services.h"
#include "results/commalayout.h"
#include "results/listviewtable.h"
#include "results/overwritequestion.h"

CommaDelimitedWriter::CommaDelimitedWriter(const Services &services, ErrorReport &report)
    : m_services(services), m_report(report)
{
}

std::string CommaDelimitedWriter::render(const ListviewTable &table)
{
    size_t length = 0;
    if (table.columnCount() > 1) {
        for (int column = 1; column <= table.columnCount(); ++column)
            length += table.header(column).size() + 1;
        length += CommaLayout::LineEnd.size();
    }
    for (int row = 1; row <= table.rowCount(); ++row) {
        for (int column = 1; column <= table.columnCount(); ++column)
            length += table.cell(row, column).size() + 1;
        length += 1 + CommaLayout::LineEnd.size();
    }

    std::string text;
    text.reserve(length);
    if (CommaLayout::hasHeaderLine(table.columnCount())) {
        CommaLayout::appendHeaderLine(text, table);
        text += CommaLayout::LineEnd;
    }
    for (int row = 1; row <= table.rowCount(); ++row) {
        CommaLayout::appendRowLine(text, table, row);
        text += CommaLayout::LineEnd;
    }
    return text;
}

void CommaDelimitedWriter::saveCommaDelimited(const ListviewTable &table, const std::string &path)
{
    NumberedProcedure procedure(m_report, Location);

    if (!OverwriteQuestion::confirm(m_services, procedure, 102, path))
        return;

    std::unique_ptr<ReplacingTextFile> file;
    // A file that cannot be created gets no header, rows or close of its own to fail: one report is enough.
    if (!procedure.run(120, [&] {
            file = m_openFile(path);
            file->create();
        }))
        return;

    std::string line;
    if (CommaLayout::hasHeaderLine(table.columnCount())) {
        procedure.run(128, [&] { CommaLayout::appendHeaderLine(line, table); });
        if (!procedure.run(132, [&] { file->writeLine(line); }))
            return;
    }

    const int rows = table.rowCount();
    for (int row = 1; row <= rows; ++row) {
        procedure.run(136, [&] {
            if (m_services.pump)
                m_services.pump->processEvents();
        });
        line.clear();
        procedure.run(154, [&] { CommaLayout::appendRowLine(line, table, row); });
        // After a failed write the rest of the file is lost anyway; stopping keeps it to one report, and the old
        // file stays because nothing was committed.
        if (!procedure.run(172, [&] { file->writeLine(line); }))
            return;
    }

    // Committing with no rows written still gives the empty file the user agreed to.
    procedure.run(182, [&] { file->commit(); });
}
