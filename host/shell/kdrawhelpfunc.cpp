// SPDX-License-Identifier: GPL-3.0-or-later
#include "kdrawhelpfunc.h"

// Traces the outline clockwise from the top edge, adding for each corner either a quarter arc or a
// plain line to the corner point, and closes it back at the start.
QPainterPath KDrawHelpFunc::getBoundPath(const QRect &rect, int radius, int corners)
{
    // Half a pixel in, so that a 1-pixel pen lies on the widget's own pixels.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // The diameter is held to the shorter side, so arcs cannot overlap: a 20 by 10 rect leaves 19
    // by 9, and a radius of 8 becomes 4.5, a diameter of 9. A negative radius becomes 0 and gives
    // the plain rectangle.
    const qreal d = qBound<qreal>(0, radius, qMin(r.width(), r.height()) / 2) * 2;
    QPainterPath path;
    if (d <= 0) {
        path.addRect(r);
        return path;
    }
    path.moveTo(r.left() + ((corners & TopLeft) ? d / 2 : 0), r.top());
    if (corners & TopRight) {
        path.lineTo(r.right() - d / 2, r.top());
        // Qt counts angles counter-clockwise from three o'clock, so 90 with a sweep of -90 runs
        // clockwise from twelve to three.
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    } else {
        path.lineTo(r.topRight());
    }
    if (corners & BottomRight) {
        path.lineTo(r.right(), r.bottom() - d / 2);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(r.bottomRight());
    }
    if (corners & BottomLeft) {
        path.lineTo(r.left() + d / 2, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(r.bottomLeft());
    }
    if (corners & TopLeft) {
        path.lineTo(r.left(), r.top() + d / 2);
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        path.lineTo(r.topLeft());
    }
    path.closeSubpath();
    return path;
}
