// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawingcolor.h"

#include <QMetaType>

// One colour as the colour gallery hands it out: a plain colour, a theme colour with its
// slot and tint, or the automatic colour.
class KThemeColorItem
{
public:
    KThemeColorItem() = default;
    explicit KThemeColorItem(const drawing::Color &color, int themeIndex = -1, int tint = 0);
    explicit KThemeColorItem(const QColor &color);

    const drawing::Color &color() const { return m_color; }
    bool isValid() const { return m_color.isValid(); }
    bool isThemeColor() const { return m_themeIndex >= 0; }
    int themeIndex() const { return m_themeIndex; }
    int tint() const { return m_tint; }
    // The colour as Qt paints it; invalid for "no colour".
    QColor toQColor() const { return m_color.toQColor(); }

    bool operator==(const KThemeColorItem &other) const;
    bool operator!=(const KThemeColorItem &other) const { return !(*this == other); }

private:
    drawing::Color m_color;
    int m_themeIndex = -1;
    int m_tint = 0;
};

Q_DECLARE_METATYPE(KThemeColorItem)
