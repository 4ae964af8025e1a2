#pragma once

#include "platform/ieventpump.h"

#include <functional>
#include <map>

// Counts passes; can run a scripted action at the Nth pass (1-based), as a user acting meanwhile.
class FakeEventPump : public IEventPump
{
public:
    void processEvents() override
    {
        ++passes;
        const auto found = actions.find(passes);
        if (found != actions.end())
            found->second();
        if (everyPass)
            everyPass();
    }

    int passes = 0;
    std::map<int, std::function<void()>> actions;
    std::function<void()> everyPass;
};
