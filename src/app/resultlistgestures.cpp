#include "app/resultlistgestures.h"

#include "app/reportview.h"
#include "app/windowcontrols.h"
#include "app/windowpointer.h"
#include "platform/services.h"
#include "results/clipboardtext.h"
#include "results/listviewtable.h"
#include "results/resultlist.h"

#include <string>
#include <vector>

ResultListGestures::ResultListGestures(const WindowControls &controls, const Services &services, WindowPointer &pointer,
                                       ResultList &results)
    : m_controls(controls), m_services(services), m_pointer(pointer), m_results(results)
{
}

void ResultListGestures::removeRow()
{
    if (m_pointer.isBusy() || m_results.count() == 0)
        return;
    const int selected = m_results.selected();
    if (selected == 0)
        return;
    m_results.removeAt(selected);
}

void ResultListGestures::removeShownRow()
{
    // After selecting all rows, Delete removes none of them: it removes one row, the one the user sees selected.
    ReportView *view = m_controls.resultListView();
    const std::vector<int> selected = view->selectedRows();
    if (selected.size() != 1)
        return;
    if (!view->isRowShown(selected.front())) {
        view->ensureRowVisible(selected.front());
        return;
    }
    removeRow();
}

void ResultListGestures::copySelected()
{
    std::vector<std::vector<std::string>> rows;
    for (int row : m_controls.resultListView()->selectedRows())
        rows.push_back({std::string(m_results.textAt(row))});
    // The rows are joined as the copy button joins all of them; no message, as with any list's copy key.
    ClipboardText(m_services.clipboard, m_services.pump)
        .copyTable(ListviewTable({m_results.columnCaption()}, std::move(rows)));
}

void ResultListGestures::moveOver()
{
    m_pointer.followMoveOver(PointerRule::Area::Background);
}
