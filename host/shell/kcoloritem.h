// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelabstractitem.h"
#include "kthemecoloritem.h"

// One colour cell of a colour group; its text is the colour's name, shown as tool tip.
class KColorItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KColorItem(const KThemeColorItem &color, const QString &name, KGalleryModel *model);

    Kind kind() const override { return ColorKind; }
    const KThemeColorItem &color() const { return m_color; }

private:
    KThemeColorItem m_color;
};
