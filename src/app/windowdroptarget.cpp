/*
 * Watches the window for drags carrying local paths, as FileListView::localPathsOf reads them,
 * accepts those and emits pathsDropped on the drop. As the window's child it is deleted with the
 * window.
 */
#include "app/windowdroptarget.h"

#include "app/filelistview.h"

#include <QDropEvent>
#include <QWidget>

WindowDropTarget::WindowDropTarget(QWidget *window) : QObject(window), m_window(window)
{
    // Without this the window never receives DragEnter, so no drop reaches the filter.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool WindowDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // A drag without local paths is refused at entry and on each move, so the cursor shows no
        // drop is possible.
        if (FileListView::localPathsOf(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Returning true keeps the window's own handlers from seeing the drag.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<QByteArray> paths = FileListView::localPathsOf(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        emit pathsDropped(paths);
        return true;
    }
    default:
        return false;
    }
}
