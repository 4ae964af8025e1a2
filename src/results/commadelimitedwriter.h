#pragma once

#include "results/replacingtextfile.h"

#include <string>

class ErrorReport;
class ListviewTable;
struct Services;

// Writes a table as comma-delimited text, cells unchanged (no quoting, no padding), every line ending with CR LF.
// Two or more columns: a header line with a comma after every header, then the cells of each row joined by commas.
// One column (or none): no header, one row per line, a comma after every row but the last.
class CommaDelimitedWriter
{
public:
    static constexpr const char *Location = "in Kestrand2021/08/31.SaveComma.SaveListviewAsCommaDelimToFile ";

    CommaDelimitedWriter(const Services &services, ErrorReport &report);

    // The exact bytes of the file for this table, built at once (no yielding).
    static std::string render(const ListviewTable &table);

    // Asks before replacing an existing file, then writes it, yielding to the event loop once per row. A failed
    // step is reported once and ends the save; the old file then stays as it was.
    void saveListviewAsCommaDelimToFile(const ListviewTable &table, const std::string &path);

    void setFileFactory(ReplacingTextFile::Factory factory) { m_openFile = std::move(factory); }

private:
    const Services &m_services;
    ErrorReport &m_report;
    ReplacingTextFile::Factory m_openFile = &ReplacingTextFile::open;
};
