#pragma once

#include "platform/imousepointer.h"

// The pointer of a tool without a window: it only remembers the mode, which the busy checks read.
class PointerHolder : public IMousePointer
{
public:
    int pointerMode() const override { return m_mode; }
    void setPointerMode(int mode) override { m_mode = mode; }

private:
    int m_mode = Default;
};
