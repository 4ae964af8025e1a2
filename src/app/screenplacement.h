#pragma once

class QMargins;
class QRect;
class QWidget;

// Where the window opens: at the design size, centred on the available area of its screen, shrunk where it does not
// fit.
class ScreenPlacement
{
public:
    static void centreOnScreen(QWidget &window);
    // The same within an available area, for a window whose frame adds frame around it.
    static void placeWithin(QWidget &window, const QRect &available, const QMargins &frame);
};
