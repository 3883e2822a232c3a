// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QLabel;

// Text helpers of the host's widgets.
class KDrawHelper
{
public:
    // Shows `text` in `label`, elided in the middle to `width` pixels in `font`; a label
    // whose text had to be shortened shows the whole text as its tool tip.
    static void setElideContent(QLabel *label, const QString &text, int width, const QFont &font);
};
