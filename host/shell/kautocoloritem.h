// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodelcommanditem.h"
#include "kthemecoloritem.h"

// The "Automatic" row: a command row with the swatch of the colour it stands for.
class KAutoColorItem : public KGalleryModelCommandItem
{
    Q_OBJECT
public:
    KAutoColorItem(const QString &text, KGalleryModel *model);

    // The colour shown for "automatic"; the value handed out is flagged automatic.
    KThemeColorItem color() const;
    void setColor(const QColor &color);

signals:
    void colorChanged();

private:
    QRgb m_rgb = 0xff000000;
};
