// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgallerymodelabstractitem.h"

#include "kgallerymodel.h"

// Holds an entry's text and check mark, works out its access key from the text and announces
// clicks by signal.
KGalleryModelAbstractItem::KGalleryModelAbstractItem(const QString &text, KGalleryModel *model)
    : QObject(model), m_text(text)
{
}

KGalleryModelAbstractItem::~KGalleryModelAbstractItem() = default;

void KGalleryModelAbstractItem::setText(const QString &text)
{
    m_text = text;
}

QChar KGalleryModelAbstractItem::shortcutKey() const
{
    // Stops one short of the end, so a trailing '&' gives no key. A doubled '&' is skipped as a
    // pair: "R&&D &more" gives 'M'.
    for (int i = 0; i + 1 < m_text.size(); ++i) {
        if (m_text.at(i) != QLatin1Char('&'))
            continue;
        if (m_text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return m_text.at(i + 1).toUpper();
    }
    return QChar();
}

void KGalleryModelAbstractItem::click()
{
    emit itemClick(this);
}
