// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that picks a colour from the screen with an eyedropper.
class KxSnapperColorItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxSnapperColorItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
