#pragma once

#include "kgallerymodelcommanditem.h"

// The gallery row that opens the colour dialog for any colour.
class KxMoreColorItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KxMoreColorItem(const QString &text, KGalleryModel *model) : KGalleryModelCommandItem(text, model) {}
};
