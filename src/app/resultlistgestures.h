#pragma once

class ResultList;
class WindowControls;
class WindowPointer;
struct Services;

// What the user does to the results list itself: a double-click and Delete remove the selected row, the copy key
// copies the selected rows, and a move over it resets the pointer. While the window is busy the list keeps its rows.
class ResultListGestures
{
public:
    ResultListGestures(const WindowControls &controls, const Services &services, WindowPointer &pointer,
                       ResultList &results);

    // A double-click: the selected row leaves the list.
    void removeRow();
    // The same by key, on the one row the user sees selected.
    void removeShownRow();
    void copySelected();
    void moveOver();

private:
    const WindowControls &m_controls;
    const Services &m_services;
    WindowPointer &m_pointer;
    ResultList &m_results;
};
