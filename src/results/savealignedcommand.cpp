#include "results/savealignedcommand.h"

#include "core/numberedprocedure.h"
#include "results/alignedtextwriter.h"
#include "results/listviewtable.h"
#include "results/overwritequestion.h"
#include "results/resultlist.h"

SaveAlignedCommand::SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results,
                                       std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results)
{
}

void SaveAlignedCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);

    FileDialogSettings dialog;
    // The dialog is not asked to confirm overwriting: the question below is the program's own.
    procedure.run(106, [&] { dialog.flags = SaveDialogFlags; });
    procedure.run(108, [&] { dialog.title = "Save"; });
    procedure.run(110, [&] { dialog.filter = SaveDialogFilter; });
    std::string chosen;
    procedure.run(112, [&] { chosen = m_services.fileDialog->showSave(dialog); });
    std::string path;
    procedure.run(114, [&] { path = chosen; });
    if (path.empty())
        return;

    if (!OverwriteQuestion::confirm(m_services, procedure, 120, path))
        return;

    procedure.run(126, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    procedure.run(128, [&] {
        // The rows as they are now: clearing the list while the save yields cannot take a row from under it.
        AlignedTextWriter writer(m_services, m_report);
        writer.saveListviewProperlySpaced(ListviewTable::fromList(m_results), path);
    });
    procedure.run(130, [&] { m_services.pointer->setPointerMode(IMousePointer::Arrow); });
}
