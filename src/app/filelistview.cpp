/*
 * Turns a report view's mouse, key and drop events into signals for the window: a press, a press
 * on a row, a move with a button held, a release, a key as a small code, and the local paths a
 * drop carries. The view's own drag, auto-scroll and drop indicator are switched off, so rows move
 * only through the window's handling of these signals.
 */
#include "app/filelistview.h"

#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

FileListView::FileListView(QWidget *parent) : ReportView(parent)
{
    // Rows are moved by the window's own exchange gesture, never by the view's drag or auto-scroll.
    setDragEnabled(false);
    setAutoScroll(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

int FileListView::keyCodeOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    // Qt's values for digits and letters equal their upper-case character codes (Qt::Key_A is
    // 0x41), so they pass through unchanged.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    return 0;
}

QList<QByteArray> FileListView::localPathsOf(const QMimeData *mime)
{
    QList<QByteArray> paths;
    // A missing mime object or one without URLs yields an empty list; non-local URLs are skipped,
    // so a drag carrying only web links is refused.
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(QFile::encodeName(url.toLocalFile()));
    }
    return paths;
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    // The base class handles the press first, so the selection has already moved when the signals
    // go out.
    ReportView::mousePressEvent(event);
    emit mousePressed();
    // rowClicked follows mousePressed only when the press lands on a row, which rowAt marks with a
    // nonzero value.
    if (rowAt(event->position().toPoint()) != 0)
        emit rowClicked();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    // Hovering with no button held keeps the view's normal behaviour.
    if (event->buttons() == Qt::NoButton) {
        ReportView::mouseMoveEvent(event);
        return;
    }
    // With a button held the view would move its selection along; the exchange gesture decides instead.
    emit mouseMoved(event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    ReportView::mouseReleaseEvent(event);
    emit mouseReleased();
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    // Emitted before the base handling, with 0 for keys keyCodeOf does not map.
    emit keyPressed(keyCodeOf(event->key()));
    ReportView::keyPressEvent(event);
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Refusing here, and again on each move, keeps the drop cursor off for drags carrying no local
    // file.
    if (localPathsOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (localPathsOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent *event)
{
    const QList<QByteArray> paths = localPathsOf(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit pathsDropped(paths);
}
