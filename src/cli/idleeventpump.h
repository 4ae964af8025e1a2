#pragma once

#include "platform/ieventpump.h"

// Without a window there are no events to let through.
class IdleEventPump : public IEventPump
{
public:
    void processEvents() override {}
};
