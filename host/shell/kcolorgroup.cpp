// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcolorgroup.h"

#include "kcoloritem.h"
#include "kgallerymodel.h"

// Fills a grid with colour cells, empties it and looks colours up in it.
KColorGroup::KColorGroup(KGalleryModel *model, int columns) : KGalleryGroup(model, columns) {}

void KColorGroup::addColors(const QList<QColor> &colors, const QStringList &names)
{
    // Colours beyond the end of the names fall back to their hex value: with one name and two
    // colours, a red second cell is called #FF0000.
    for (int i = 0; i < colors.size(); ++i)
        addColor(KThemeColorItem(colors.at(i)), names.value(i, colors.at(i).name().toUpper()));
}

void KColorGroup::addColor(const KThemeColorItem &color, const QString &name)
{
    addItem(new KColorItem(color, name, model()));
}

void KColorGroup::clearColors()
{
    // Loops over a copy, so that deleting a cell cannot disturb the list being walked.
    const auto cells = items();
    for (KGalleryModelAbstractItem *cell : cells)
        delete cell;
}

int KColorGroup::indexOf(const KThemeColorItem &color) const
{
    for (int i = 0; i < items().size(); ++i) {
        // The cast is unchecked, so this group may hold nothing but KColorItem cells.
        auto *cell = static_cast<KColorItem *>(items().at(i));
        // Alpha is ignored, and the first match wins.
        if (cell->color().toQColor().rgb() == color.toQColor().rgb())
            return i;
    }
    return -1;
}
