/*
 * A fake clipboard whose clear and setText each count their own attempts against one shared
 * failure setting. The text starts as "previous", so tests can see whether it was replaced.
 */
#pragma once

#include "platform/iclipboard.h"

#include <string>

// Fails a set number of attempts (per operation, or always) before it succeeds.
class FakeClipboard : public IClipboard
{
public:
    bool clear() override
    {
        ++clearAttempts;
        // With failuresBeforeSuccess at 2, attempts 1 and 2 fail and the third succeeds;
        // alwaysFail overrides this.
        if (alwaysFail || clearAttempts <= failuresBeforeSuccess)
            return false;
        text.clear();
        ++clears;
        return true;
    }

    bool setText(const std::string &bytes) override
    {
        ++setAttempts;
        if (alwaysFail || setAttempts <= failuresBeforeSuccess)
            return false;
        text = bytes;
        ++sets;
        return true;
    }

    std::string text = "previous";
    int failuresBeforeSuccess = 0;
    bool alwaysFail = false;
    int clearAttempts = 0;
    int setAttempts = 0;
    int clears = 0;
    int sets = 0;
};
