#pragma once

#include <QProxyStyle>

// Draws a list's frame on the screen's own pixels. At a scale factor that is no whole number (1.5) one of the
// window's pixels covers one and a half of the screen's, and the style's one-pixel frame falls on half pixels: its
// right and bottom lines land past the list's last row of pixels and are clipped away. Drawn at the screen's
// resolution and laid over the list as an image of that resolution, every line lands on a whole pixel inside.
// At whole scale factors the style draws as ever.
class DevicePixelFrameStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The one instance the lists share; the application owns it.
    static DevicePixelFrameStyle *shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    DevicePixelFrameStyle();
};
