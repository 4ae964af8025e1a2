/*
 * Skips an event pass until the minimum interval since the last one has elapsed; the first call
 * always runs, since the timer starts invalid.
 */
#include "platform/qteventpump.h"

#include <QCoreApplication>

QtEventPump::QtEventPump(int minimumIntervalMs) : m_minimumIntervalMs(minimumIntervalMs) {}

void QtEventPump::processEvents()
{
    if (m_sinceLast.isValid() && m_sinceLast.elapsed() < m_minimumIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceLast.start();
}
