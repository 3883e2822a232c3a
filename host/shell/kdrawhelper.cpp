// SPDX-License-Identifier: GPL-3.0-or-later
#include "kdrawhelper.h"

#include <QFontMetrics>
#include <QLabel>

void KDrawHelper::setElideContent(QLabel *label, const QString &text, int width, const QFont &font)
{
    if (!label)
        return;
    const QFontMetrics metrics(font);
    // Measured as shown: an access-key ampersand takes no room.
    const QString elided = metrics.elidedText(text, Qt::ElideMiddle, width, Qt::TextShowMnemonic);
    label->setText(elided);
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    label->setToolTip(elided == text ? QString() : plain);
}
