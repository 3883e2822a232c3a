// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>

namespace kpt {

// The host's painter: a QPainter with the few helpers the host's widgets share.
class PainterExt : public QPainter
{
public:
    explicit PainterExt(QPaintDevice *device);

    // Sets the font's pixel size, keeping the rest of the font.
    void setFontPixelSize(int pixels);
    // Fills `rect` with `color` and a 1-pixel outline `border`.
    void drawColorRect(const QRect &rect, const QColor &color, const QColor &border);
};

} // namespace kpt
