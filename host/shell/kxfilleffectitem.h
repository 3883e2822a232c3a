// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that opens the fill effects (gradients, textures); the host offers none here.
class KxFillEffectItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxFillEffectItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
