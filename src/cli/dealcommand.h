#pragma once

#include "samplers/extractmode.h"

#include <string>
#include <vector>

class ErrorReport;
class FileList;
class OutputSink;

// --deal-status and --deal-reset: the remembered deals of the listed files' decks (one per file in line-each,
// one of all files in line-all), told or started over, without picking.
class DealCommand
{
public:
    DealCommand(ExtractMode mode, bool skipEmpty, ErrorReport &report);

    // One line per deck: "FILE: round R, L of N lines left" (line-all: the files joined by ", "), into the output
    // its owner opened.
    void writeStatus(FileList &files, OutputSink &output);
    void reset(FileList &files);

private:
    std::vector<std::vector<std::string>> decks(FileList &files) const;

    ExtractMode m_mode;
    bool m_skipEmpty;
    ErrorReport &m_report;
};
