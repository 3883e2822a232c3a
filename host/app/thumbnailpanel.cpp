// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailpanel.h"

#include "pagerenderqueue.h"
#include "thumbnaildelegate.h"
#include "thumbnailmodel.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
// Lists the pages as thumbnails and asks a render queue for the rows in view that lack a current
// picture. Changes of document, content, size or scroll position go through scheduleRequest(),
// which merges them into one pass of the event loop. That pass hands the queue its wanted rows,
// and onPageRendered() frames the results for the model. m_followingView is set while the panel
// itself moves or resets the current row, so that pageChosen is not emitted for it.
constexpr int kBoxWidth = 112;
constexpr int kBoxHeight = 148;

// A drawn page centred on the thumbnail's box, so every row has the same size.
QPixmap framed(const QImage &image, qreal pixelRatio)
{
    const QSize box = ThumbnailPanel::thumbnailBox();
    QPixmap pixmap(box * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The image is measured in device pixels while the painter works in logical units: at ratio 2,
    // an image 208 pixels wide takes 104 units.
    const QSizeF size = QSizeF(image.size()) / pixelRatio;
    const QRectF page(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
    painter.drawImage(page, image);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    return pixmap;
}
} // namespace

ThumbnailPanel::ThumbnailPanel(QWidget *parent) : QListView(parent), m_model(new ThumbnailModel(this))
{
    setObjectName(QStringLiteral("thumbnailPanel"));
    // A list of rows of one size: the view places them by arithmetic and asks the model
    // only for the rows it paints, however many pages there are.
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(thumbnailBox());
    setSpacing(6);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ThumbnailDelegate(this));
    setModel(m_model);
    setMinimumWidth(kBoxWidth + 2 * spacing() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth());
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_followingView && current.isValid())
            emit pageChosen(current.row());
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
    // Without a document the queue is dropped too, and a null queue makes the request pass return
    // early.
    m_queue = document ? queue : nullptr;
    if (m_queue)
        connect(m_queue, &PageRenderQueue::pageRendered, this, &ThumbnailPanel::onPageRendered);
    m_followingView = true;
    m_model->setDocument(document);
    m_followingView = false;
    scheduleRequest();
}

QSize ThumbnailPanel::sizeHint() const
{
    return QSize(minimumWidth() + 8, QListView::sizeHint().height());
}

bool ThumbnailPanel::isRenderingIdle() const
{
    return visibleRowsNeedingPictures().isEmpty();
}

void ThumbnailPanel::setCurrentPage(int page)
{
    if (page < 0 || page >= m_model->rowCount() || page == currentIndex().row())
        return;
    m_followingView = true;
    const QModelIndex index = m_model->index(page);
    setCurrentIndex(index);
    scrollTo(index);
    m_followingView = false;
}

// A changed page count takes precedence, since the reset drops every picture anyway. Otherwise the
// list is used if asked for, two negative bounds mean all pages, and a negative first alone counts
// as 0.
void ThumbnailPanel::refreshPages(int first, int last, const QVector<int> &pages, bool useList)
{
    // Read before the sync, because a model reset loses the current row.
    const int current = currentIndex().row();
    m_followingView = true;
    const bool countChanged = m_model->syncPageCount();
    m_followingView = false;
    if (countChanged)
        setCurrentPage(std::min(current, m_model->rowCount() - 1));
    else if (useList)
        m_model->markStale(pages);
    else if (first < 0 && last < 0)
        m_model->markAllStale();
    else
        m_model->markRangeStale(std::max(first, 0), last);
    scheduleRequest();
}

void ThumbnailPanel::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    scheduleRequest();
}

void ThumbnailPanel::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    scheduleRequest();
}

void ThumbnailPanel::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    scheduleRequest();
}

void ThumbnailPanel::scheduleRequest()
{
    if (m_requestScheduled)
        return;
    // Stays set until requestVisibleThumbnails() runs, so a burst of scroll steps leads to one
    // request.
    m_requestScheduled = true;
    QTimer::singleShot(0, this, &ThumbnailPanel::requestVisibleThumbnails);
}

bool ThumbnailPanel::visibleRows(int *first, int *last) const
{
    const int count = m_model->rowCount();
    if (count == 0)
        return false;
    const QRect visible = viewport()->rect();
    const int x = visible.width() / 2;
    // The top of the view may fall into the space between two rows.
    QModelIndex top;
    // With a spacing of 6 this tries 14 positions, 0 to 13 pixels below the top; if none hits a
    // row, the search starts from row 0.
    for (int y = visible.top(); !top.isValid() && y <= visible.top() + 2 * spacing() + 1; ++y)
        top = indexAt(QPoint(x, y));
    *first = top.isValid() ? top.row() : 0;
    *last = *first;
    // Walks on only while the next row starts inside the view, so the work depends on the rows
    // walked over, not on the length of the document.
    while (*last + 1 < count && visualRect(m_model->index(*last + 1)).top() <= visible.bottom())
        ++*last;
    return true;
}

QVector<int> ThumbnailPanel::visibleRowsNeedingPictures() const
{
    QVector<int> rows;
    int first = 0;
    int last = -1;
    // A hidden panel needs no pictures, so it also counts as idle.
    if (!m_queue || !isVisible() || !visibleRows(&first, &last))
        return rows;
    const QRect visible = viewport()->rect();
    for (int row = first; row <= last; ++row) {
        if (visualRect(m_model->index(row)).intersects(visible) && !m_model->isCurrent(row))
            rows.append(row);
    }
    return rows;
}

double ThumbnailPanel::dpiFor(int page) const
{
    const QSizeF points = m_model->pageSize(page);
    const QSize box = thumbnailBox();
    // The tighter side decides: A4 gives min(112 / 595, 148 / 842), about 0.176, hence roughly
    // 12.7 dpi at a pixel ratio of 1.
    const double scale = std::min(box.width() / points.width(), box.height() / points.height());
    return 72.0 * scale * devicePixelRatioF();
}

void ThumbnailPanel::requestVisibleThumbnails()
{
    // Cleared first, so that a change arriving from here on can schedule another pass.
    m_requestScheduled = false;
    if (!m_queue)
        return;
    const QVector<int> rows = visibleRowsNeedingPictures();
    QVector<PageRenderQueue::Request> requests;
    requests.reserve(rows.size());
    for (int row : rows)
        requests.append({row, dpiFor(row), m_model->generation()});
    // Sent even when empty, so the queue is told that no thumbnails are wanted.
    m_queue->setWanted(PageRenderQueue::ThumbnailClient, requests);
    if (rows.isEmpty())
        emit renderingIdle();
}

void ThumbnailPanel::onPageRendered(int client, int page, int generation, double, const QImage &image, const QString &)
{
    if (client != PageRenderQueue::ThumbnailClient)
        return;
    // A page that cannot be drawn keeps its blank picture; the page view says why.
    if (generation == m_model->generation()) {
        // For a null image the picture now shown, blank or stale, is stored again as current.
        // Without that the row would still need a picture, be requested again after each failure,
        // and keep the panel from becoming idle.
        if (!image.isNull())
            m_model->setPicture(page, generation, framed(image, devicePixelRatioF()));
        else
            m_model->setPicture(page, generation,
                                m_model->data(m_model->index(page), Qt::DecorationRole).value<QPixmap>());
    }
    // Once the queue has finished, another pass requests rows whose results were refused as
    // outdated, or emits renderingIdle if none are left.
    if (!m_queue->isBusy(PageRenderQueue::ThumbnailClient))
        scheduleRequest();
}
