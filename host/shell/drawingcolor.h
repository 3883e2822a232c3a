// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace drawing {

// A colour value of the host's drawing layer. An automatic colour stands for "whatever
// the context chooses"; it still carries the colour shown for it.
class Color
{
public:
    Color() = default;
    explicit Color(QRgb argb, bool automatic = false) : m_argb(argb), m_valid(true), m_auto(automatic) {}
    static Color fromQColor(const QColor &color);

    bool isValid() const { return m_valid; }
    bool isAutoColor() const { return m_auto; }
    QRgb argb() const { return m_argb; }
    QColor toQColor() const;

    bool operator==(const Color &other) const;
    bool operator!=(const Color &other) const { return !(*this == other); }

private:
    QRgb m_argb = 0;
    bool m_valid = false;
    bool m_auto = false;
};

} // namespace drawing
