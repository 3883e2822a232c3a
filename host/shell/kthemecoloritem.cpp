// SPDX-License-Identifier: GPL-3.0-or-later
#include "kthemecoloritem.h"

// Builds and compares colour items: equality takes in slot and tint, so a theme colour never
// equals a plain one of the same colour.
KThemeColorItem::KThemeColorItem(const drawing::Color &color, int themeIndex, int tint)
    : m_color(color), m_themeIndex(themeIndex), m_tint(tint)
{
}

KThemeColorItem::KThemeColorItem(const QColor &color) : m_color(drawing::Color::fromQColor(color)) {}

bool KThemeColorItem::operator==(const KThemeColorItem &other) const
{
    return m_color == other.m_color && m_themeIndex == other.m_themeIndex && m_tint == other.m_tint;
}
