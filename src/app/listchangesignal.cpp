/*
 * Observes the list from construction to destruction and folds each insert, removal, reset or row
 * change into one queued changed().
 */
#include "app/listchangesignal.h"

#include "core/textlist.h"

#include <QTimer>

ListChangeSignal::ListChangeSignal(TextList &list, QObject *parent) : QObject(parent), m_list(list)
{
    m_list.addObserver(this);
}

ListChangeSignal::~ListChangeSignal()
{
    m_list.removeObserver(this);
}

void ListChangeSignal::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the emit, so a change made by a receiving slot schedules a new signal.
        m_scheduled = false;
        emit changed();
    });
}
