#pragma once

#include "platform/ieventpump.h"

#include <cstdint>

// Processes pending events, but skips a pass when the last one was only moments ago, so that an
// operation yielding once per row stays as fast as one that never yields.
class QtEventPump : public IEventPump
{
public:
    explicit QtEventPump(int minimumIntervalMs = 8);
    void processEvents() override;

private:
    std::int64_t m_lastPassNs = 0;
    std::int64_t m_minimumIntervalNs;
};
