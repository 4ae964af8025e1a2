#pragma once

#include "app/reportview.h"

#include <QByteArray>
#include <QList>

class QMimeData;

// The file list's view: the reorder gesture's press, row click, move and release, the key presses, and files
// dropped from the desktop, each passed on as a signal for the window to handle.
class FileListView : public ReportView
{
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);

    // The key codes the window's key handler takes: Delete is 46, Backspace 8, letters and digits their
    // upper-case character code; other keys 0.
    static int keyCodeOf(int qtKey);
    // The local files a drop carries, in the drop's order, in the file-name encoding; empty when it
    // carries none (such a drag is refused).
    static QList<QByteArray> localPathsOf(const QMimeData *mime);

signals:
    void mousePressed();
    void rowClicked();
    void mouseReleased();
    void keyPressed(int keyCode);
    void pathsDropped(const QList<QByteArray> &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
