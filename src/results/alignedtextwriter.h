#pragma once

#include "platform/replacingtextfile.h"

#include <string>

class ErrorReport;
class ListviewTable;
struct Services;

// Writes a table as a column-aligned text file (AlignedLayout): a header line, then one line per row. The bytes
// are written exactly as the table holds them, without a byte-order mark.
class AlignedTextWriter
{
public:
    static constexpr const char *Location = "in Kestrand2021/08/31.SaveList.SaveListviewProperlySpaced ";

    AlignedTextWriter(const Services &services, ErrorReport &report);

    // The exact bytes of the file for this table, built at once (no yielding).
    static std::string render(const ListviewTable &table);

    // Writes the file, replacing any file at path without asking, and yields to the event loop once per cell as
    // it goes. A failed step is reported once and ends the save; the old file then stays as it was.
    void saveAlignedText(const ListviewTable &table, const std::string &path);

    void setFileFactory(ReplacingTextFile::Factory factory) { m_openFile = std::move(factory); }

private:
    void yield() const;

    const Services &m_services;
    ErrorReport &m_report;
    ReplacingTextFile::Factory m_openFile = &ReplacingTextFile::open;
};
