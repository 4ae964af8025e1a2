#pragma once

#include "core/textlistobserver.h"

#include <QObject>

class TextList;

// A list's changes as one signal, given once the change is done and the event loop runs again, so a folder of
// many files added row by row is heard once.
class ListChangeSignal : public QObject, private TextListObserver
{
    Q_OBJECT

public:
    ListChangeSignal(TextList &list, QObject *parent);
    ~ListChangeSignal() override;

signals:
    void changed();

private:
    void endInsertRows() override { schedule(); }
    void endRemoveRows() override { schedule(); }
    void endReset() override { schedule(); }
    void rowChanged(int) override { schedule(); }
    void schedule();

    TextList &m_list;
    bool m_scheduled = false;
};
