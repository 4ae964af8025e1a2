/*
 * Holds the current pointer mode and logs every change, so tests can check the whole sequence of
 * modes.
 */
#pragma once

#include "platform/imousepointer.h"

#include <vector>

class FakeMousePointer : public IMousePointer
{
public:
    int pointerMode() const override { return mode; }
    void setPointerMode(int newMode) override
    {
        mode = newMode;
        history.push_back(newMode);
    }

    int mode = Default;
    std::vector<int> history;
};
