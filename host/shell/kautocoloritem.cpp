// SPDX-License-Identifier: GPL-3.0-or-later
#include "kautocoloritem.h"

// Holds the colour shown for "automatic" and announces each change of it, so that a picker can
// follow.
KAutoColorItem::KAutoColorItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}

KThemeColorItem KAutoColorItem::color() const
{
    return KThemeColorItem(drawing::Color(m_rgb, true));
}

void KAutoColorItem::setColor(const QColor &color)
{
    // An equal colour emits nothing, which spares listeners a needless refresh.
    if (m_rgb == color.rgba())
        return;
    m_rgb = color.rgba();
    emit colorChanged();
}
