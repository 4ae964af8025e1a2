#pragma once

#include "filelist/dragreorder.h"

#include <QPoint>

class FileList;
class WindowControls;
class WindowPointer;
struct Services;

// What the user does to the file list itself: Delete and a double-click remove the selected file, and a press on a
// row and a drag move that file through the list under the drag pointer. While the window is busy the list keeps
// its rows.
class FileListGestures
{
public:
    FileListGestures(const WindowControls &controls, const Services &services, WindowPointer &pointer, FileList &files);

    // A double-click: the selected file leaves the list.
    void removeRow();
    // The same by key, on what the user sees.
    void removeShownRow();
    // keyCode as FileListView::keyCodeOf gives it.
    void pressKey(int keyCode);
    // The drag: a press anywhere on the list, a click on a row, moves over its rows, the release.
    void press();
    void clickRow();
    void moveOver(const QPoint &viewportPos);
    void release();

    const DragReorder &dragReorder() const { return m_drag; }

private:
    const WindowControls &m_controls;
    const Services &m_services;
    WindowPointer &m_pointer;
    FileList &m_files;
    DragReorder m_drag;
};
