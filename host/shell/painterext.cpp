// SPDX-License-Identifier: GPL-3.0-or-later
#include "painterext.h"

namespace kpt {

// Adds two shared helpers to QPainter: the font change stays in force, while the rectangle helper
// restores the pen and brush it found.
PainterExt::PainterExt(QPaintDevice *device) : QPainter(device) {}

void PainterExt::setFontPixelSize(int pixels)
{
    QFont f = font();
    // QFont needs a size above zero, so 0 becomes 1.
    f.setPixelSize(qMax(1, pixels));
    setFont(f);
}

void PainterExt::drawColorRect(const QRect &rect, const QColor &color, const QColor &border)
{
    save();
    setPen(border);
    setBrush(color);
    drawRect(rect.adjusted(0, 0, -1, -1));
    restore();
}

} // namespace kpt
