#pragma once

// The window's pointer mode. Busy (11) is the shared mark of a long operation in progress.
class IMousePointer
{
public:
    enum Mode : int { Default = 0, Arrow = 1, Busy = 11, Custom = 99 };

    virtual ~IMousePointer() = default;
    virtual int pointerMode() const = 0;
    virtual void setPointerMode(int mode) = 0;

    bool isBusy() const { return pointerMode() == Busy; }
};
