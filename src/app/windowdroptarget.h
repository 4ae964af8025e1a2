#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QWidget;

// Files and folders dropped anywhere on the window, not only on the file list, are taken in as a drop on the list
// would be. The controls that take no drops of their own pass them up to the window, where this catches them.
class WindowDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit WindowDropTarget(QWidget *window);

signals:
    void pathsDropped(const QList<QByteArray> &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
