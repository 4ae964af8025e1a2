#pragma once

#include "platform/ieventpump.h"

// A pump that never yields: the baseline against which the cost of the real pump's passes is measured.
class NullEventPump : public IEventPump
{
public:
    void processEvents() override {}
};
