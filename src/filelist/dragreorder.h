#pragma once

class TextList;

// Moving an entry through a list by dragging: while the button is held, every row the pointer passes over
// exchanges its text with the row that carries the dragged entry, and the selection follows the entry.
class DragReorder
{
public:
    explicit DragReorder(TextList &list);

    bool dragActive() const { return m_dragActive; }
    // The row that carries the dragged entry, 0 for none.
    int dragRow() const { return m_dragRow; }

    // A button pressed over the list (any button).
    void mouseDown() { m_dragActive = true; }
    // A row clicked: the selected row carries the entry from now on.
    void itemClick();
    // The pointer moved over hoveredRow (0 over empty space). Returns true when two texts were exchanged.
    bool mouseMove(int hoveredRow);
    void mouseUp() { m_dragActive = false; }

    // The row to scroll into view after an exchange at hoveredRow, or 0. y is the pointer's height within the
    // list's row area, whose height is areaHeight; a pointer within one row height of the top edge brings the
    // row above into view, within one row height of the bottom edge the row below.
    static int autoScrollTarget(int y, int areaHeight, int rowHeight, int hoveredRow, int rowCount);

private:
    TextList &m_list;
    bool m_dragActive = false;
    int m_dragRow = 0;
};
