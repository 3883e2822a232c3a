// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that opens the colour dialog for any colour.
class KxMoreColorItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxMoreColorItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
