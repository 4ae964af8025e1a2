#pragma once

#include "platform/ieventpump.h"

#include <QElapsedTimer>

// Processes pending events, but skips a pass when the last one was only moments ago, so that an
// operation yielding once per row stays as fast as one that never yields.
class QtEventPump : public IEventPump
{
public:
    explicit QtEventPump(int minimumIntervalMs = 8);
    void processEvents() override;

private:
    QElapsedTimer m_sinceLast;
    int m_minimumIntervalMs;
};
