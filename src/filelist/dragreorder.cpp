/*
 * Carries a dragged entry through a 1-based text list by swapping its text with each hovered
 * row's, keeping the selection and m_dragRow on the entry, and picks a row to scroll to near the
 * list's edges.
 */
#include "filelist/dragreorder.h"

#include "core/textlist.h"

#include <string>

DragReorder::DragReorder(TextList &list) : m_list(list) {}

void DragReorder::itemClick()
{
    m_dragRow = m_list.selected();
}

bool DragReorder::mouseMove(int hoveredRow)
{
    if (!m_dragActive)
        return false;
    const int count = m_list.count();
    // Rows may have gone away meanwhile (removed or cleared); then there is nothing to exchange.
    if (hoveredRow < 1 || hoveredRow > count || m_dragRow < 1 || m_dragRow > count)
        return false;
    // Equal texts, including hovering the carrying row itself, would swap to no effect.
    if (m_list.textAt(hoveredRow) == m_list.textAt(m_dragRow))
        return false;
    // Copied before m_dragRow's text is overwritten below.
    const std::string carried(m_list.textAt(m_dragRow));
    m_list.setTextAt(m_dragRow, m_list.textAt(hoveredRow));
    m_list.setTextAt(hoveredRow, carried);
    m_list.setSelected(hoveredRow);
    m_dragRow = hoveredRow;
    return true;
}

int DragReorder::autoScrollTarget(int y, int areaHeight, int rowHeight, int hoveredRow, int rowCount)
{
    if (rowHeight <= 0)
        return 0;
    // With rowHeight 20, y 5 and hoveredRow 4, the result is 3.
    if (y < rowHeight && hoveredRow >= 2)
        return hoveredRow - 1;
    if (y >= areaHeight - rowHeight && hoveredRow < rowCount)
        return hoveredRow + 1;
    return 0;
}
