/*
 * Fills in the aligned-text save's statement numbers and hands the table to an AlignedTextWriter,
 * which reports its own failures.
 */
#include "results/savealignedcommand.h"

#include "results/alignedtextwriter.h"
#include "results/listviewtable.h"

SaveAlignedCommand::SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results,
                                       std::string location)
    : SaveResultsCommand(services, report, results, std::move(location),
                         {.showDialog = 112, .askToOverwrite = 120, .showBusy = 126, .write = 128, .showArrow = 130})
{
}

void SaveAlignedCommand::write(const ListviewTable &rows, const std::string &path)
{
    AlignedTextWriter writer(m_services, m_report);
    writer.saveAlignedText(rows, path);
}
