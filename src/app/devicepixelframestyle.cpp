/*
 * Draws a frame element into an offscreen image sized in the screen's pixels whenever the paint
 * device's pixel ratio is fractional, then lays that image over the frame's rectangle. Every other
 * element, every whole ratio and every empty rectangle go straight to the base style. shared()
 * makes one instance, parented to the application object.
 */
#include "app/devicepixelframestyle.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

DevicePixelFrameStyle::DevicePixelFrameStyle() : QProxyStyle(nullptr) {}

DevicePixelFrameStyle *DevicePixelFrameStyle::shared()
{
    // A function-local static is built once, on the first call; the application object must
    // already exist for it to become the style's owner.
    static DevicePixelFrameStyle *const style = [] {
        auto *made = new DevicePixelFrameStyle;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return style;
}

void DevicePixelFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                          const QWidget *widget) const
{
    // A painter without a device counts as ratio 1.0, so it takes the base path below.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // At a ratio of 1.5, floor gives 1 and the image path runs; at 2.0 the two are equal and the
    // base style draws directly.
    if (element != PE_Frame || ratio == std::floor(ratio) || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame's whole area in the screen's pixels, drawn there as the style draws it at scale 1.
    const QSize deviceSize(int(std::lround(option->rect.width() * ratio)),
                           int(std::lround(option->rect.height() * ratio)));
    // Filled transparent so the frame's unpainted inside does not hide the list's rows beneath the
    // image.
    QImage frame(deviceSize, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        // Copies by value: the option classes have no virtual destructor, so none may be deleted through its base.
        QStyleOptionFrame frameCopy;
        QStyleOption plainCopy;
        QStyleOption *atDevice = &plainCopy;
        if (const auto *frameOption = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            frameCopy = *frameOption;
            atDevice = &frameCopy;
        } else {
            plainCopy = *option;
        }
        // A 200x100 frame at ratio 1.5 is drawn into a 300x150 rectangle starting at the image's
        // origin.
        atDevice->rect = QRect(QPoint(0, 0), deviceSize);
        // The inner scope ends this painter before the image is laid over the list.
        QPainter onImage(&frame);
        QProxyStyle::drawPrimitive(element, atDevice, &onImage, widget);
    }
    // With the ratio set, the 300x150 image counts as 200x100 and covers exactly the option's
    // rectangle.
    frame.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(option->rect.topLeft()), frame);
}
