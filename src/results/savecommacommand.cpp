/*
 * Fills in the comma-delimited save's statement numbers and hands the table to a
 * CommaDelimitedWriter.
 */
#include "results/savecommacommand.h"

#include "results/commadelimitedwriter.h"
#include "results/listviewtable.h"

SaveCommaCommand::SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results,
                                   std::string location)
    : SaveResultsCommand(services, report, results, std::move(location),
                         {.showDialog = 114, .askToOverwrite = 0, .showBusy = 120, .write = 122, .showArrow = 124})
{
}

void SaveCommaCommand::write(const ListviewTable &rows, const std::string &path)
{
    CommaDelimitedWriter writer(m_services, m_report);
    writer.saveCommaDelimited(rows, path);
}
