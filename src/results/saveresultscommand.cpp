#include "results/saveresultscommand.h"

#include "core/numberedprocedure.h"
#include "results/listviewtable.h"
#include "results/overwritequestion.h"
#include "results/resultlist.h"

SaveResultsCommand::SaveResultsCommand(const Services &services, ErrorReport &report, ResultList &results,
                                       std::string location, Steps steps)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results), m_steps(steps)
{
}

void SaveResultsCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);

    FileDialogSettings dialog;
    dialog.title = "Save";
    dialog.filter = SaveDialogFilter;
    std::string path;
    procedure.run(m_steps.showDialog, [&] { path = m_services.fileDialog->showSave(dialog); });
    if (path.empty())
        return;

    // The dialog does not ask about overwriting: the question is the program's own.
    if (m_steps.askToOverwrite != 0 &&
        !OverwriteQuestion::confirm(m_services, procedure, m_steps.askToOverwrite, path))
        return;

    procedure.run(m_steps.showBusy, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    // The rows as they are now: clearing the list while the save yields cannot take a row from under it.
    procedure.run(m_steps.write, [&] { write(ListviewTable::fromList(m_results), path); });
    procedure.run(m_steps.showArrow, [&] { m_services.pointer->setPointerMode(IMousePointer::Arrow); });
}
