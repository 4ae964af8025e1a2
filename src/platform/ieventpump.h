#pragma once

// Lets the window handle pending events while a long operation runs on the one thread.
class IEventPump
{
public:
    virtual ~IEventPump() = default;
    virtual void processEvents() = 0;
};
