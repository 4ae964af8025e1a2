#include "app/filelistgestures.h"

#include "app/filelistview.h"
#include "app/windowcontrols.h"
#include "app/windowpointer.h"
#include "filelist/filelist.h"
#include "platform/services.h"

FileListGestures::FileListGestures(const WindowControls &controls, const Services &services, WindowPointer &pointer,
                                   FileList &files)
    : m_controls(controls), m_services(services), m_pointer(pointer), m_files(files), m_drag(files)
{
}

void FileListGestures::removeRow()
{
    if (m_pointer.isBusy() || m_files.count() == 0)
        return;
    const int selected = m_files.selected();
    if (selected == 0)
        return;
    m_files.removeAt(selected);
}

void FileListGestures::removeShownRow()
{
    // A key acts on what the user sees: a selected row scrolled out of view is brought back, not removed unseen.
    FileListView *view = m_controls.fileListView();
    const int selected = m_files.selected();
    if (selected != 0 && !view->isRowShown(selected)) {
        view->ensureRowVisible(selected);
        return;
    }
    removeRow();
}

void FileListGestures::pressKey(int keyCode)
{
    constexpr int DeleteKey = 46;
    if (keyCode == DeleteKey)
        removeShownRow();
}

void FileListGestures::press()
{
    // A press carries no entry until it lands on a row (clickRow follows then): a drag from empty space must not
    // move the row an earlier drag left its entry in.
    m_drag.mouseUp();
}

void FileListGestures::clickRow()
{
    m_pointer.showDragPointer(*m_controls.fileListView()->viewport(), m_services.programFolder + "/drag.ico");
    m_drag.mouseDown();
    m_drag.itemClick();
}

void FileListGestures::moveOver(const QPoint &viewportPos)
{
    m_pointer.followMoveOver(PointerRule::Area::Background);
    if (!m_drag.dragActive())
        return;
    FileListView *view = m_controls.fileListView();
    const int hovered = view->rowAt(viewportPos);
    if (!m_drag.mouseMove(hovered))
        return;
    const int target = DragReorder::autoScrollTarget(viewportPos.y(), view->viewport()->height(), view->rowHeight(),
                                                     hovered, m_files.count());
    if (target != 0)
        view->ensureRowVisible(target);
}

void FileListGestures::release()
{
    m_drag.mouseUp();
    WindowPointer::endDragPointer(*m_controls.fileListView()->viewport());
}
