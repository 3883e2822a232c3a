// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelabstractitem.h"

// A thin line between two parts of a gallery.
class KGalleryModelSeparatorItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    explicit KGalleryModelSeparatorItem(KGalleryModel *model) : KGalleryModelAbstractItem(QString(), model) {}
    Kind kind() const override { return SeparatorKind; }
    bool isClickable() const override { return false; }
};
