#include "results/savecommacommand.h"

#include "core/numberedprocedure.h"
#include "results/commadelimitedwriter.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"

SaveCommaCommand::SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results,
                                   std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results)
{
}

void SaveCommaCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);

    FileDialogSettings dialog;
    procedure.run(108, [&] { dialog.flags = SaveAlignedCommand::SaveDialogFlags; });
    procedure.run(110, [&] { dialog.title = "Save"; });
    procedure.run(112, [&] { dialog.filter = SaveAlignedCommand::SaveDialogFilter; });
    std::string chosen;
    procedure.run(114, [&] { chosen = m_services.fileDialog->showSave(dialog); });
    std::string path;
    procedure.run(116, [&] { path = chosen; });
    if (path.empty())
        return;

    // The writer asks before overwriting, so the question comes while the busy pointer already shows.
    procedure.run(120, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    procedure.run(122, [&] {
        // The rows as they are now: clearing the list while the save yields cannot take a row from under it.
        CommaDelimitedWriter writer(m_services, m_report);
        writer.saveListviewAsCommaDelimToFile(ListviewTable::fromList(m_results), path);
    });
    procedure.run(124, [&] { m_services.pointer->setPointerMode(IMousePointer::Arrow); });
}
