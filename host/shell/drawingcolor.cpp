// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingcolor.h"

namespace drawing {

// Converts colours to and from QColor, alpha included, and compares them.
Color Color::fromQColor(const QColor &color)
{
    return color.isValid() ? Color(color.rgba()) : Color();
}

QColor Color::toQColor() const
{
    return m_valid ? QColor::fromRgba(m_argb) : QColor();
}

bool Color::operator==(const Color &other) const
{
    if (m_valid != other.m_valid)
        return false;
    // Two invalid colours are equal whatever else they hold; valid ones must agree in both value
    // and auto flag.
    return !m_valid || (m_argb == other.m_argb && m_auto == other.m_auto);
}

} // namespace drawing
