/*
 * Paints the program's icon with QPainter at six square sizes, from 16 to 256 pixels, and gathers
 * them into one QIcon so the toolkit can pick the nearest size wherever it is shown. draw lays the
 * picture out on a 32-unit grid scaled to the requested size, so it is the same at every size.
 */
#include "app/applicationicon.h"

#include <QPainter>
#include <QPixmap>

QIcon ApplicationIcon::create()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(draw(size));
    return icon;
}

QPixmap ApplicationIcon::draw(int size)
{
    // A sheet of text lines with one line picked out, and a die in the corner: random lines from text.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is in units of size / 32: a unit is 0.5 pixels at size 16 and 8 pixels at
    // size 256.
    const qreal unit = size / 32.0;

    const QRectF sheet(3 * unit, 2 * unit, 21 * unit, 27 * unit);
    // Pen widths are held at one pixel at least, so the outline does not fade away at 16 pixels,
    // where a unit is only 0.5.
    painter.setPen(QPen(QColor(40, 40, 40), qMax(1.0, unit)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, 2 * unit, 2 * unit);

    for (int line = 0; line < 6; ++line) {
        const qreal y = (6.5 + line * 3.6) * unit;
        const bool picked = line == 3;
        painter.setPen(Qt::NoPen);
        painter.setBrush(picked ? QColor(214, 92, 24) : QColor(150, 150, 150));
        const qreal width = (line % 2 == 0 ? 15 : 12) * unit;
        painter.drawRoundedRect(QRectF(6 * unit, y, width, qMax(1.0, 1.6 * unit)), 0.8 * unit, 0.8 * unit);
    }

    const QRectF die(17 * unit, 17 * unit, 13 * unit, 13 * unit);
    painter.setPen(QPen(QColor(30, 30, 30), qMax(1.0, unit)));
    painter.setBrush(QColor(38, 96, 170));
    painter.drawRoundedRect(die, 2.5 * unit, 2.5 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal pip = 1.4 * unit;
    // The three pips sit on one diagonal: one at the centre and one 3.5 units in from each of two
    // opposite corners.
    for (const QPointF &centre : {die.center(), die.topLeft() + QPointF(3.5 * unit, 3.5 * unit),
                                  die.bottomRight() - QPointF(3.5 * unit, 3.5 * unit)})
        painter.drawEllipse(centre, pip, pip);
    return pixmap;
}
