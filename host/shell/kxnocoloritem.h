// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that chooses no colour at all.
class KxNoColorItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxNoColorItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
