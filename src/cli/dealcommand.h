#pragma once

#include "samplers/dealdecks.h"

#include "samplers/pickoptions.h"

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
    DealCommand(const PickOptions &options, ErrorReport &report);

    // One line per deck: "FILE: round R, L of N lines left" (line-all: the files joined by ", "), into the output
    // its owner opened. A saved state that cannot be used is told of and left as it is: the next deal replaces it.
    void writeStatus(FileList &files, OutputSink &output);
    void reset(FileList &files);

private:
    std::vector<DealDecks::Deck> decks(FileList &files) const;

    PickOptions m_options;
    ErrorReport &m_report;
};
