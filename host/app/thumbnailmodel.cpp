// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailmodel.h"

#include "thumbnailpanel.h"

#include "pdfcore/pdfdocument.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Serves page numbers and pictures to a list view while bounding what it keeps in memory. Finished
// pictures arrive through setPicture() with the generation they were drawn for, and a change of
// content raises the generation, so late results are refused. A stale picture stays on show until
// a new one replaces it or the cache drops it. Page sizes and blank pages are worked out on
// demand, inside const reads.
constexpr qint64 kPictureBudgetBytes = 16ll << 20;
constexpr int kKeptSizes = 4096;
constexpr int kKeptBlankShapes = 16;
const QSizeF kA4(595, 842);

// The cost is in KiB: a 112 by 148 pixmap of depth 32 costs 64, so the budget of 16384 holds 256
// of them. The minimum of 1 keeps tiny pictures from counting as free.
int costOf(const QPixmap &pixmap)
{
    return std::max(1, int(qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 / 1024));
}
} // namespace

ThumbnailModel::ThumbnailModel(QObject *parent) : QAbstractListModel(parent)
{
    m_pictures.setMaxCost(int(kPictureBudgetBytes / 1024));
    m_sizes.setMaxCost(kKeptSizes);
}

qint64 ThumbnailModel::pictureBudgetBytes()
{
    return kPictureBudgetBytes;
}

void ThumbnailModel::setDocument(PdfDocument *document)
{
    beginResetModel();
    m_document = document;
    // rowCount() answers from this copy, so the number of rows changes only inside a model reset,
    // as views require.
    m_pageCount = document ? document->pageCount() : 0;
    m_pictures.clear();
    m_sizes.clear();
    ++m_generation;
    endResetModel();
}

bool ThumbnailModel::syncPageCount()
{
    const int count = m_document ? m_document->pageCount() : 0;
    if (count == m_pageCount)
        return false;
    // The document is the same; this runs the reset that reads the new count.
    setDocument(m_document);
    return true;
}

int ThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_pageCount;
}

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pageCount)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::DecorationRole:
        if (const Picture *picture = m_pictures.object(index.row()))
            return picture->pixmap;
        return blankPage(pageSize(index.row()));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QSizeF ThumbnailModel::pageSize(int page) const
{
    if (const QSizeF *size = m_sizes.object(page))
        return *size;
    float width = 0;
    float height = 0;
    QSizeF size = kA4;
    if (m_document && m_document->pageSize(page, &width, &height) == S_OK && width > 0 && height > 0)
        size = QSizeF(width, height);
    // The cache owns the new object, so the local copy is returned. The A4 fallback is kept as
    // well, and the document is not asked again until the entry is dropped.
    m_sizes.insert(page, new QSizeF(size));
    return size;
}

bool ThumbnailModel::isCurrent(int page) const
{
    const Picture *picture = m_pictures.object(page);
    return picture && picture->current;
}

void ThumbnailModel::setPicture(int page, int generation, const QPixmap &picture)
{
    if (page < 0 || page >= m_pageCount || generation != m_generation)
        return;
    m_pictures.insert(page, new Picture{picture, true}, costOf(picture));
    const QModelIndex changed = index(page);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

void ThumbnailModel::markStale(const QVector<int> &pages)
{
    ++m_generation;
    for (int page : pages) {
        if (Picture *picture = m_pictures.object(page))
            picture->current = false;
        m_sizes.remove(page);
    }
}

void ThumbnailModel::markRangeStale(int first, int last)
{
    ++m_generation;
    // Only the kept pictures can be stale: the others are drawn afresh anyway.
    for (int page : m_pictures.keys()) {
        if (page >= first && page <= last)
            m_pictures.object(page)->current = false;
    }
    // keys() returns a copy, so entries can be removed during the loop.
    for (int page : m_sizes.keys()) {
        if (page >= first && page <= last)
            m_sizes.remove(page);
    }
}

void ThumbnailModel::markAllStale()
{
    // With no pages the range is 0 to -1 and matches nothing, but the generation still rises.
    markRangeStale(0, m_pageCount - 1);
}

QPixmap ThumbnailModel::blankPage(const QSizeF &points) const
{
    // Sizes are rounded to a sixteenth of a point, with the width in the upper 32 bits: 595 by 842
    // gives 9520 and 13472.
    const quint64 key = (quint64(std::lround(points.width() * 16)) << 32) | quint64(std::lround(points.height() * 16));
    const auto found = m_blankPages.constFind(key);
    if (found != m_blankPages.constEnd())
        return *found;
    const QSize box = ThumbnailPanel::thumbnailBox();
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    QSizeF fitted = points;
    // An A4 page becomes about 104.6 by 148 in a box of 112 by 148, leaving some 3.7 units at each
    // side.
    fitted.scale(box, Qt::KeepAspectRatio);
    QPainter painter(&pixmap);
    const QRectF page(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
    painter.fillRect(page, Qt::white);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    painter.end();
    if (m_blankPages.size() >= kKeptBlankShapes)
        m_blankPages.clear();
    m_blankPages.insert(key, pixmap);
    return pixmap;
}
