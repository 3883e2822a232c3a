// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that opens the line patterns; the host offers none here.
class KxPatternedLinesItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxPatternedLinesItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
