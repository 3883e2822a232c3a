// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelabstractitem.h"

// A group's title row; it does nothing when clicked.
class KGalleryModelTitleItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KGalleryModelTitleItem(const QString &text, KGalleryModel *model) : KGalleryModelAbstractItem(text, model) {}
    Kind kind() const override { return TitleKind; }
    bool isClickable() const override { return false; }
};
