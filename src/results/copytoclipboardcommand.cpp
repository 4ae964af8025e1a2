#include "results/copytoclipboardcommand.h"

#include "core/numberedprocedure.h"
#include "results/clipboardtext.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"

namespace {
// The statement numbers the error report gives this command's steps.
struct Step
{
    static constexpr int Copy = 106;
    static constexpr int Tell = 108;
};
} // namespace

CopyToClipboardCommand::CopyToClipboardCommand(const Services &services, ErrorReport &report, ResultList &results,
                                               std::string location)
    : m_services(services), m_report(report), m_location(std::move(location)), m_results(results)
{
}

void CopyToClipboardCommand::run()
{
    NumberedProcedure procedure(m_report, m_location);
    procedure.run(Step::Copy, [&] {
        // The rows as they are now: a double-click while the copy yields cannot take a row from under it.
        ClipboardText(m_services.clipboard, m_services.pump).copyTable(ListviewTable::fromList(m_results));
    });
    // Told every time, also when there was nothing to copy or the copy failed.
    procedure.run(Step::Tell, [&] {
        m_services.messages->showMessage(std::string("Results have been copied to the clipboard.") + "\r\r" +
                                             "Click a text area where you normally type and press Ctrl+V to paste "
                                             "the clipboard.",
                                         IMessageBox::OkOnly, m_services.applicationTitle);
    });
}
