#include "results/savealignedcommand.h"

#include "core/numberedprocedure.h"
#include "results/alignedtextwriter.h"
#include "results/listviewtable.h"
#include "results/overwritequestion.h"
#include "results/resultlist.h"

namespace {
// The statement numbers the error report gives this command's steps.
struct Step
{
    static constexpr int ShowDialog = 112;
    static constexpr int AskToOverwrite = 120;
    static constexpr int ShowBusy = 126;
    static constexpr int Write = 128;
    static constexpr int ShowArrow = 130;
};
} // namespace

SaveAlignedCommand::SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results,
                                       std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results)
{
}

void SaveAlignedCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);

    FileDialogSettings dialog;
    dialog.title = "Save";
    dialog.filter = SaveDialogFilter;
    std::string path;
    procedure.run(Step::ShowDialog, [&] { path = m_services.fileDialog->showSave(dialog); });
    if (path.empty())
        return;

    // The dialog does not ask about overwriting: this question is the program's own.
    if (!OverwriteQuestion::confirm(m_services, procedure, Step::AskToOverwrite, path))
        return;

    procedure.run(Step::ShowBusy, [&] { m_services.pointer->setPointerMode(IMousePointer::Busy); });
    procedure.run(Step::Write, [&] {
        // The rows as they are now: clearing the list while the save yields cannot take a row from under it.
        AlignedTextWriter writer(m_services, m_report);
        writer.saveAlignedText(ListviewTable::fromList(m_results), path);
    });
    procedure.run(Step::ShowArrow, [&] { m_services.pointer->setPointerMode(IMousePointer::Arrow); });
}
