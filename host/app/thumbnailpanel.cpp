// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailpanel.h"

#include "pagerenderqueue.h"

#include "pdfcore/pdfdocument.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kBoxWidth = 112;
constexpr int kBoxHeight = 148;

// What a thumbnail shows until its picture is drawn: a blank page of its shape.
QPixmap blankPage(const QSizeF &points)
{
    const QSize box = ThumbnailPanel::thumbnailBox();
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    QSizeF fitted = points.isEmpty() ? QSizeF(595, 842) : points;
    fitted.scale(box, Qt::KeepAspectRatio);
    QPainter painter(&pixmap);
    const QRectF page(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
    painter.fillRect(page, Qt::white);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    return pixmap;
}

// A drawn page centred on the thumbnail's box, so every item has the same size.
QPixmap framed(const QImage &image, qreal pixelRatio)
{
    const QSize box = ThumbnailPanel::thumbnailBox();
    QPixmap pixmap(box * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QSizeF size = QSizeF(image.size()) / pixelRatio;
    const QRectF page(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
    painter.drawImage(page, image);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    return pixmap;
}
} // namespace

ThumbnailPanel::ThumbnailPanel(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("thumbnailPanel"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(thumbnailBox());
    setSpacing(6);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(kBoxWidth + 2 * spacing() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth());
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_followingView && row >= 0)
            emit pageChosen(row);
    });
}

QSize ThumbnailPanel::thumbnailBox()
{
    return QSize(kBoxWidth, kBoxHeight);
}

void ThumbnailPanel::setDocument(PdfDocument *document, PageRenderQueue *queue)
{
    if (m_queue)
        disconnect(m_queue, nullptr, this, nullptr);
    m_document = document;
    m_queue = document ? queue : nullptr;
    if (m_queue)
        connect(m_queue, &PageRenderQueue::pageRendered, this, &ThumbnailPanel::onPageRendered);
    fillItems();
    scheduleRequest();
}

void ThumbnailPanel::fillItems()
{
    m_followingView = true;
    clear();
    m_thumbnails.clear();
    const int count = m_document ? m_document->pageCount() : 0;
    m_thumbnails.resize(count);
    for (int page = 0; page < count; ++page) {
        float width = 0;
        float height = 0;
        if (m_document->pageSize(page, &width, &height) == S_OK)
            m_thumbnails[page].size = QSizeF(width, height);
        auto item = new QListWidgetItem(QIcon(blankPage(m_thumbnails[page].size)), QString::number(page + 1));
        item->setTextAlignment(Qt::AlignHCenter);
        addItem(item);
    }
    m_followingView = false;
}

QSize ThumbnailPanel::sizeHint() const
{
    return QSize(minimumWidth() + 8, QListWidget::sizeHint().height());
}

bool ThumbnailPanel::isRenderingIdle() const
{
    return visibleRowsNeedingPictures().isEmpty();
}

void ThumbnailPanel::setCurrentPage(int page)
{
    if (page < 0 || page >= count() || page == currentRow())
        return;
    m_followingView = true;
    setCurrentRow(page);
    scrollToItem(item(page));
    m_followingView = false;
}

void ThumbnailPanel::refreshPages(int first, int last, const QVector<int> &pages, bool useList)
{
    if (m_document && m_document->pageCount() != m_thumbnails.size()) {
        const int current = currentRow();
        fillItems();
        setCurrentPage(std::min(current, count() - 1));
    } else if (useList) {
        for (int page : pages)
            markStale(page);
    } else {
        const int from = first < 0 && last < 0 ? 0 : std::max(first, 0);
        const int to = first < 0 && last < 0 ? m_thumbnails.size() - 1 : last;
        for (int page = from; page <= to; ++page)
            markStale(page);
    }
    scheduleRequest();
}

void ThumbnailPanel::markStale(int page)
{
    if (page < 0 || page >= m_thumbnails.size())
        return;
    ++m_thumbnails[page].generation;
    m_thumbnails[page].drawn = false;
}

void ThumbnailPanel::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    scheduleRequest();
}

void ThumbnailPanel::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    scheduleRequest();
}

void ThumbnailPanel::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    scheduleRequest();
}

void ThumbnailPanel::scheduleRequest()
{
    if (m_requestScheduled)
        return;
    m_requestScheduled = true;
    QTimer::singleShot(0, this, &ThumbnailPanel::requestVisibleThumbnails);
}

QVector<int> ThumbnailPanel::visibleRowsNeedingPictures() const
{
    QVector<int> rows;
    if (!m_queue || !isVisible() || count() == 0)
        return rows;
    const QRect visible = viewport()->rect();
    const QModelIndex top = indexAt(QPoint(visible.width() / 2, spacing() + 1));
    for (int row = top.isValid() ? top.row() : 0; row < count(); ++row) {
        const QRect rect = visualItemRect(item(row));
        if (rect.top() > visible.bottom())
            break;
        if (rect.intersects(visible) && !m_thumbnails.at(row).drawn)
            rows.append(row);
    }
    return rows;
}

double ThumbnailPanel::dpiFor(int page) const
{
    QSizeF points = m_thumbnails.at(page).size;
    if (points.isEmpty())
        points = QSizeF(595, 842);
    const QSize box = thumbnailBox();
    const double scale = std::min(box.width() / points.width(), box.height() / points.height());
    return 72.0 * scale * devicePixelRatioF();
}

void ThumbnailPanel::requestVisibleThumbnails()
{
    m_requestScheduled = false;
    if (!m_queue)
        return;
    const QVector<int> rows = visibleRowsNeedingPictures();
    QVector<PageRenderQueue::Request> requests;
    requests.reserve(rows.size());
    for (int row : rows)
        requests.append({row, dpiFor(row), m_thumbnails.at(row).generation});
    m_queue->setWanted(PageRenderQueue::ThumbnailClient, requests);
    if (rows.isEmpty())
        emit renderingIdle();
}

void ThumbnailPanel::onPageRendered(int client, int page, int generation, double, const QImage &image, const QString &)
{
    if (client != PageRenderQueue::ThumbnailClient || page >= m_thumbnails.size()
        || m_thumbnails.at(page).generation != generation)
        return;
    m_thumbnails[page].drawn = true;
    // A page that cannot be drawn keeps its blank picture; the page view says why.
    if (!image.isNull())
        item(page)->setIcon(QIcon(framed(image, devicePixelRatioF())));
    if (!m_queue->isBusy(PageRenderQueue::ThumbnailClient))
        scheduleRequest();
}
