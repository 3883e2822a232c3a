// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRect>

// Shapes the host's widgets draw.
class KDrawHelpFunc
{
public:
    enum Corner { TopLeft = 1, TopRight = 2, BottomRight = 4, BottomLeft = 8, AllCorners = 15 };

    // The outline of `rect` for a 1-pixel pen, with the corners named in `corners`
    // rounded by `radius` and the others square.
    static QPainterPath getBoundPath(const QRect &rect, int radius, int corners);
};
