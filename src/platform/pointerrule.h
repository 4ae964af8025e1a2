#pragma once

// What a mouse move does to the window's pointer mode: the hand over a push button, the default pointer over
// the background, the frame and the lists, and never anything while the busy pointer shows.
class PointerRule
{
public:
    enum class Area { PushButton, Background };

    static int modeAfterMove(int currentMode, Area area);
};
