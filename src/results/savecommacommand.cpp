#include "results/savecommacommand.h"

#include "core/numberedprocedure.h"
#include "results/commadelimitedwriter.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"

namespace {
// The statement numbers the error report gives this command's steps.
struct Step
{
    static constexpr int ShowDialog = 114;
    static constexpr int ShowBusy = 120;
    static constexpr int Write = 122;
    static constexpr int ShowArrow = 124;
};
} // namespace

SaveCommaCommand::SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results,
                                   std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results)
{
}

void SaveCommaCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);

    FileDialogSettings dialog;
    dialog.title = "Save";
    dialog.filter = SaveAlignedCommand::SaveDialogFilter;
    std::string path;
    procedure.run(Step::ShowDialog, [&] { path = m_services.fileDialog->showSave(dialog); });
    if (path.empty())
        return;

    // The writer asks before overwriting, so the question comes while the busy pointer already shows.
    procedure.run(Step::ShowBusy, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    procedure.run(Step::Write, [&] {
        // The rows as they are now: clearing the list while the save yields cannot take a row from under it.
        CommaDelimitedWriter writer(m_services, m_report);
        writer.saveCommaDelimited(ListviewTable::fromList(m_results), path);
    });
    procedure.run(Step::ShowArrow, [&] { m_services.pointer->setPointerMode(IMousePointer::Arrow); });
}
