#pragma once

#include "platform/replacingtextfile.h"

#include <string>

class ErrorReport;
class ListviewTable;
struct Services;

// Writes a table as comma-delimited text (CommaLayout).
class CommaDelimitedWriter
{
public:
    static constexpr const char *Location = "in Kestrand2021/08/31.SaveComma.SaveListviewAsCommaDelimToFile ";

    CommaDelimitedWriter(const Services &services, ErrorReport &report);

    // The exact bytes of the file for this table, built at once (no yielding).
    static std::string render(const ListviewTable &table);

    // Asks before replacing an existing file, then writes it, yielding to the event loop once per row. A failed
    // step is reported once and ends the save; the old file then stays as it was.
    void saveCommaDelimited(const ListviewTable &table, const std::string &path);

    void setFileFactory(ReplacingTextFile::Factory factory) { m_openFile = std::move(factory); }

private:
    const Services &m_services;
    ErrorReport &m_report;
    ReplacingTextFile::Factory m_openFile = &ReplacingTextFile::open;
};
