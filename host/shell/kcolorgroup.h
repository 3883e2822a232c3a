// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerygroup.h"

#include <QColor>
#include <QStringList>

class KThemeColorItem;

// A grid of colour cells.
class KColorGroup : public KGalleryGroup
{
    Q_OBJECT
public:
    KColorGroup(KGalleryModel *model, int columns);

    // One cell per colour; `names` (may be shorter or empty) become the cells' tool tips.
    void addColors(const QList<QColor> &colors, const QStringList &names);
    void addColor(const KThemeColorItem &color, const QString &name);
    void clearColors();
    // The cell index of `color`, or -1.
    int indexOf(const KThemeColorItem &color) const;
};
