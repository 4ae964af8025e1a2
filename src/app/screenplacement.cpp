#include "app/screenplacement.h"

#include "app/windowlayout.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

void ScreenPlacement::centreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window is first shown its frame is not known yet: a title bar is allowed for.
    QMargins frame(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 0, 0);
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    if (window.isVisible() && outer != inner)
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    placeWithin(window, screen->availableGeometry(), frame);
}

void ScreenPlacement::placeWithin(QWidget &window, const QRect &available, const QMargins &frame)
{
    // Shrunk where the design does not fit (a small screen, a large scale factor), never below what the controls
    // need; the frame's top-left corner never lies above or left of the area, whatever is cut off at its bottom.
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = WindowLayout::DesignSize.boundedTo(room).expandedTo(WindowLayout::smallestSize());
    window.setMinimumSize(size);
    window.resize(size);
    const QSize framed = size.grownBy(frame);
    window.move(available.left() + std::max(0, (available.width() - framed.width()) / 2),
                available.top() + std::max(0, (available.height() - framed.height()) / 2));
}
