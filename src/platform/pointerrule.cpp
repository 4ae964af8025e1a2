/*
 * Keeps a busy pointer through any move; otherwise a push button gets the custom pointer,
 * everything else the default.
 */
#include "platform/pointerrule.h"

#include "platform/imousepointer.h"

int PointerRule::modeAfterMove(int currentMode, Area area)
{
    if (currentMode == IMousePointer::Busy)
        return currentMode;
    return area == Area::PushButton ? IMousePointer::Custom : IMousePointer::Default;
}
