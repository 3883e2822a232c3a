// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcoloritem.h"

// Keeps a cell's colour and passes its name on as the item's text.
KColorItem::KColorItem(const KThemeColorItem &color, const QString &name, KGalleryModel *model)
    : KGalleryModelAbstractItem(name, model), m_color(color)
{
}
