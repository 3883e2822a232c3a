// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnaildelegate.h"

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A list of rows of one size measures its last row, which of a long document whose
    // page tree is read later would need every page read first.
    return QStyledItemDelegate::sizeHint(option, index.siblingAtRow(0));
}

void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
}
