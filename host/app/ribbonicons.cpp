// SPDX-License-Identifier: GPL-3.0-or-later
#include "ribbonicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws the ribbon's icons with QPainter on a square of 32 units: first the page, then a coloured
// badge over its lower right corner. background() has the same drawing made at two pixel ratios.
// The helpers work in logical units, so one set of coordinates serves both sizes.
constexpr int kSize = 32;

void drawPage(QPainter &p)
{
    // A sheet with a folded corner, filled with a soft colour: the background.
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(20, 2);
    sheet.lineTo(27, 9);
    sheet.lineTo(27, 30);
    sheet.lineTo(5, 30);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x4a, 0x55, 0x68), 1.2));
    p.setBrush(QColor(0xcf, 0xe3, 0xf7));
    p.drawPath(sheet);
    p.drawLine(QPointF(20, 2), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(27, 9));
    // Lines of text on top of it.
    p.setPen(QPen(QColor(0x4a, 0x55, 0x68), 1.5));
    // The lines fall at y = 13, 17, 21 and 25. Only the first runs to x = 23; the others stop at
    // 18, close to the badge's left edge at 17.
    for (int y = 13; y <= 25; y += 4)
        p.drawLine(QPointF(9, y), QPointF(y < 17 ? 23 : 18, y));
}

void drawBadge(QPainter &p, RibbonIcons::Badge badge)
{
    const QRectF circle(17, 17, 14, 14);
    // Indexed by the enum's value, so the order must stay that of Badge: Add, Update, Delete.
    const QColor colours[] = {QColor(0x2e, 0x9d, 0x4e), QColor(0x2e, 0x6f, 0xb7), QColor(0xd0, 0x3b, 0x32)};
    p.setPen(Qt::NoPen);
    p.setBrush(colours[int(badge)]);
    p.drawEllipse(circle);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    switch (badge) {
    case RibbonIcons::Badge::Add:
        p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
        p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
        break;
    case RibbonIcons::Badge::Update:
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the
        // arc runs from 30 to 310 degrees and leaves a gap of 80.
        p.drawArc(QRectF(c - QPointF(4, 4), QSizeF(8, 8)), 30 * 16, 280 * 16);
        p.drawLine(c + QPointF(3.5, -2), c + QPointF(4, -5.5));
        break;
    case RibbonIcons::Badge::Delete:
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        break;
    }
}

QPixmap drawIcon(RibbonIcons::Badge badge, qreal ratio)
{
    QPixmap pixmap(int(kSize * ratio), int(kSize * ratio));
    // Must come before the painter is opened: at ratio 2.0 the pixmap has 64 by 64 pixels but is
    // still painted as 32 by 32 units.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawPage(p);
    drawBadge(p, badge);
    return pixmap;
}

} // namespace

QIcon RibbonIcons::background(Badge badge)
{
    QIcon icon;
    icon.addPixmap(drawIcon(badge, 1.0));
    icon.addPixmap(drawIcon(badge, 2.0));
    return icon;
}
