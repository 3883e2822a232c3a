// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelabstractitem.h"

// A row of text that runs a command when clicked ("More Color...", say).
class KGalleryModelCommandItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KGalleryModelCommandItem(const QString &text, KGalleryModel *model) : KGalleryModelAbstractItem(text, model) {}
    Kind kind() const override { return CommandKind; }
};
