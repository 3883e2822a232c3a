// SPDX-License-Identifier: GPL-3.0-or-later
#include "pageview.h"

#include "pagecanvas.h"
#include "pagerenderqueue.h"

#include "pdfcore/pdfdocument.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// The steps of Zoom In and Zoom Out, as factors of the real size.
const double kZoomSteps[] = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25,
                             1.5, 1.75, 2.0,  2.5, 3.0,  4.0,  5.0, 6.0, 8.0};
constexpr double kStepTolerance = 0.005;
// The pictures of the pages near those in view are kept up to this much memory, so
// that scrolling back a little shows them at once.
constexpr qint64 kKeptPicturesBytes = 64ll << 20;
// The page sizes read before the first page is laid out, and in each later turn of the
// event loop (a few milliseconds each).
constexpr int kFirstSizes = 2000;
constexpr int kMoreSizes = 5000;
// How long the view waits for the reader of a long document's page tree to get further
// (PageTreeReader) before it looks for more sizes again.
constexpr int kSizeWaitMs = 20;
} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent), m_canvas(new PageCanvas(viewport())), m_emptyHint(new QLabel)
{
    setObjectName(QStringLiteral("pageView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, PageCanvas::backdrop());
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);

    // Without a document the view tells what to do instead of showing an empty grey.
    m_emptyHint->setObjectName(QStringLiteral("emptyHint"));
    m_emptyHint->setText(tr("Open a PDF file with File > Open (Ctrl+O), or drop one here."));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    QPalette hintPalette = m_emptyHint->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::white);
    m_emptyHint->setPalette(hintPalette);
    auto hintLayout = new QVBoxLayout(viewport());
    hintLayout->addWidget(m_emptyHint);
}

PageView::~PageView() = default;

void PageView::setDocument(PdfDocument *document, PageRenderQueue *queue)
{
    if (m_queue)
        disconnect(m_queue, nullptr, this, nullptr);
    m_document = document;
    m_queue = document ? queue : nullptr;
    if (m_queue)
        connect(m_queue, &PageRenderQueue::pageRendered, this, &PageView::onPageRendered);
    m_emptyHint->setVisible(!document);
    readPageSizes();
    m_canvas->setScale(scaleForZoom());
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_currentPage = -1;
    updateCurrentPage();
    emit pageCountChanged(pageCount());
    emit zoomChanged();
    scheduleRender();
}

IPdfDocument *PageView::pdfDocument()
{
    return m_document;
}

int PageView::pageCount() const
{
    return m_canvas->pageCount();
}

int PageView::currentPage() const
{
    return m_currentPage;
}

QRect PageView::pageRectInViewport(int page) const
{
    if (page < 0 || page >= m_canvas->pageCount())
        return QRect();
    return m_canvas->pageRect(page).translated(stripOrigin());
}

bool PageView::isRenderingIdle() const
{
    return visiblePagesNeedingPictures().isEmpty();
}

bool PageView::pageSizesKnown() const
{
    return m_sizes.count() >= m_canvas->pageCount();
}

void PageView::refreshPages(int first, int last, const QVector<int> &pages, bool useList)
{
    // A change may add or remove pages, or turn one, so the sizes are read again; the
    // pictures already shown stay until their new ones are drawn.
    const int before = m_canvas->pageCount();
    if (m_document && m_document->pageCount() != before) {
        readPageSizes();
        fitToZoom();
        updateScrollBars();
        emit pageCountChanged(pageCount());
        updateCurrentPage();
    } else if (useList) {
        for (int page : pages)
            m_canvas->markStale(page);
    } else if (first < 0 && last < 0) {
        m_canvas->markAllStale();
    } else {
        for (int page = std::max(first, 0); page <= last && page < before; ++page)
            m_canvas->markStale(page);
    }
    scheduleRender();
}

void PageView::goToPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    verticalScrollBar()->setValue(pageStop(page));
    // The scroll bar may not move (the page is there already, or the end is reached),
    // but the user asked for this page: it is the current one.
    if (m_currentPage != page) {
        m_currentPage = page;
        emit currentPageChanged(page);
    }
}

double PageView::zoomStep(int direction) const
{
    const double factor = zoomFactor();
    if (direction > 0) {
        for (double step : kZoomSteps) {
            if (step > factor + kStepTolerance)
                return step;
        }
    } else {
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
            if (*it < factor - kStepTolerance)
                return *it;
        }
    }
    return factor; // at either end already
}

void PageView::zoomIn()
{
    setZoomFactor(zoomStep(1));
}

void PageView::zoomOut()
{
    setZoomFactor(zoomStep(-1));
}

void PageView::zoomActualSize()
{
    setZoomFactor(1.0);
}

double PageView::minimumZoom()
{
    return kZoomSteps[0];
}

double PageView::maximumZoom()
{
    return std::end(kZoomSteps)[-1];
}

void PageView::setZoom(Zoom zoom)
{
    if (zoom == m_zoom)
        return;
    if (zoom == Zoom::Factor)
        m_factor = zoomFactor();
    m_zoom = zoom;
    fitToZoom();
}

void PageView::setZoomFactor(double factor)
{
    setZoomFactorAround(factor, viewport()->rect().center());
}

void PageView::setZoomFactorAround(double factor, const QPoint &anchor)
{
    factor = std::clamp(factor, minimumZoom(), maximumZoom());
    if (m_zoom == Zoom::Factor && std::abs(factor - m_factor) < 1e-9)
        return;
    m_zoom = Zoom::Factor;
    m_factor = factor;
    fitToZoomKeeping(anchor);
}

double PageView::zoomFactor() const
{
    return m_canvas->scale() / actualSizeScale();
}

double PageView::actualSizeScale() const
{
    return logicalDpiX() / 72.0;
}

double PageView::scaleForZoom() const
{
    switch (m_zoom) {
    case Zoom::FitPage:
        return m_canvas->scaleToFitPage(viewport()->size());
    case Zoom::FitWidth:
        return m_canvas->scaleToFitWidth(viewport()->width());
    case Zoom::Factor:
        break;
    }
    return m_factor * actualSizeScale();
}

void PageView::fitToZoom()
{
    fitToZoomKeeping(viewport()->rect().center());
}

void PageView::fitToZoomKeeping(const QPoint &anchor)
{
    const double scale = scaleForZoom();
    if (std::abs(scale - m_canvas->scale()) < 1e-9) {
        emit zoomChanged();
        return;
    }
    keepingViewedPoint(anchor, [this, scale] { m_canvas->setScale(scale); });
    emit zoomChanged();
    scheduleRender();
}

void PageView::keepingViewedPoint(const QPoint &anchor, const std::function<void()> &change)
{
    // The point of the page under `anchor` stays under it.
    const QPoint before = anchor - stripOrigin();
    const int page = m_canvas->pageAt(before.y());
    QPointF within;
    if (page >= 0) {
        const QRect rect = m_canvas->pageRect(page);
        within = QPointF(double(before.x() - rect.left()) / std::max(rect.width(), 1),
                         double(before.y() - rect.top()) / std::max(rect.height(), 1));
    }
    change();
    updateScrollBars();
    if (page >= 0 && page < m_canvas->pageCount()) {
        const QRect rect = m_canvas->pageRect(page);
        const QPoint after(rect.left() + int(std::lround(within.x() * rect.width())),
                           rect.top() + int(std::lround(within.y() * rect.height())));
        // The strip may be narrower than the view and centred in it: then there is
        // nothing to scroll across.
        horizontalScrollBar()->setValue(after.x() - anchor.x());
        verticalScrollBar()->setValue(after.y() - anchor.y());
    }
    m_canvas->setOrigin(stripOrigin());
}

QPoint PageView::stripOrigin() const
{
    const QSize strip = m_canvas->stripSize();
    const int width = viewport()->width();
    const int x = strip.width() < width ? (width - strip.width()) / 2 : -horizontalScrollBar()->value();
    return QPoint(x, -verticalScrollBar()->value());
}

void PageView::updateScrollBars()
{
    const QSize strip = m_canvas->stripSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, strip.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, strip.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_canvas->setGeometry(viewport()->rect());
    m_canvas->setOrigin(stripOrigin());
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    fitToZoom();
    updateScrollBars();
    updateCurrentPage();
    scheduleRender();
}

bool PageView::viewportEvent(QEvent *event)
{
    // A scroll bar shown or hidden resizes the viewport, not the view.
    if (event->type() == QEvent::Resize) {
        fitToZoom();
        updateScrollBars();
        scheduleRender();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void PageView::scrollContentsBy(int, int)
{
    m_canvas->setOrigin(stripOrigin());
    updateCurrentPage();
    scheduleRender();
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageDown:
        pageDown();
        break;
    case Qt::Key_PageUp:
        pageUp();
        break;
    case Qt::Key_Home:
        goToPage(0);
        break;
    case Qt::Key_End:
        goToPage(pageCount() - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A notch is a step, and the point under the mouse stays under it.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setZoomFactorAround(zoomStep(delta > 0 ? 1 : -1), event->position().toPoint());
    event->accept();
}

int PageView::pageStop(int page) const
{
    // Half the margin above the page shows, so the page's edge can be seen.
    return std::max(0, m_canvas->pageRect(page).top() - PageCanvas::margin() / 2);
}

void PageView::pageDown()
{
    // A screen further, but never past the top of the next page: a page that fits
    // the view is turned like a page, a zoomed one is read a screen at a time.
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    int target = value + bar->pageStep();
    for (int page = std::max(m_canvas->pageAt(value), 0); page < pageCount(); ++page) {
        const int stop = pageStop(page);
        if (stop > value) {
            target = std::min(target, stop);
            break;
        }
    }
    bar->setValue(target);
}

void PageView::pageUp()
{
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    int target = value - bar->pageStep();
    for (int page = std::min(m_canvas->pageAt(value), pageCount() - 1); page >= 0; --page) {
        const int stop = pageStop(page);
        if (stop < value) {
            target = std::max(target, stop);
            break;
        }
    }
    bar->setValue(target);
}

void PageView::readPageSizes()
{
    m_sizes = PageSizeList();
    readSizes(kFirstSizes);
    m_canvas->setPages(m_sizes, m_document ? m_document->pageCount() : 0);
    if (m_sizes.count() < m_canvas->pageCount() && !m_sizeReadScheduled) {
        m_sizeReadScheduled = true;
        QTimer::singleShot(0, this, &PageView::readMorePageSizes);
    }
}

bool PageView::readSizes(int count)
{
    const int total = m_document ? int(m_document->pageCount()) : 0;
    const int end = std::min(total, m_sizes.count() + count);
    const QSizeF assumed = m_sizes.last();
    bool differs = false;
    if (end <= m_sizes.count())
        return false;
    // The document is held once for the batch: asked a page at a time, each would wait
    // for the reader of a long document's page tree (PageTreeReader) to let go of it.
    std::unique_lock<std::recursive_mutex> hold(m_document->mutex());
    for (int page = m_sizes.count(); page < end; ++page) {
        float width = 0;
        float height = 0;
        if (m_document->pageSize(page, &width, &height) != S_OK)
            width = height = 0; // the list falls back to A4
        m_sizes.append(QSizeF(width, height));
        differs = differs || m_sizes.last() != assumed;
    }
    return differs;
}

void PageView::readMorePageSizes()
{
    m_sizeReadScheduled = false;
    if (!m_document || m_sizes.count() >= m_canvas->pageCount())
        return;
    // The pages not read yet are left to the reader's thread, which the view would
    // otherwise hold up reading them here.
    const int measurable = m_document->measurablePages();
    if (measurable <= m_sizes.count()) {
        m_sizeReadScheduled = true;
        QTimer::singleShot(kSizeWaitMs, this, &PageView::readMorePageSizes);
        return;
    }
    if (readSizes(std::min(kMoreSizes, measurable - m_sizes.count()))) {
        keepingViewedPoint(viewport()->rect().center(), [this] { m_canvas->updateSizes(m_sizes); });
        fitToZoom(); // a wider page may have come
        updateCurrentPage();
        scheduleRender();
    } else {
        m_canvas->updateSizes(m_sizes);
    }
    if (m_sizes.count() < m_canvas->pageCount()) {
        m_sizeReadScheduled = true;
        QTimer::singleShot(0, this, &PageView::readMorePageSizes);
    }
}

void PageView::updateCurrentPage()
{
    const QScrollBar *bar = verticalScrollBar();
    int page = m_canvas->pageAt(bar->value() + viewport()->height() / 2);
    // At either end of the strip, the first or last page is the one the user is on,
    // even when a neighbour covers the middle of the view.
    if (page >= 0 && bar->maximum() > 0 && bar->value() >= bar->maximum())
        page = std::max(page, m_canvas->pageAt(bar->value() + viewport()->height() - 1));
    if (page >= 0 && bar->value() <= 0)
        page = std::min(page, m_canvas->pageAt(0));
    if (page >= 0 && m_currentPage >= 0 && page != m_currentPage && pageStop(m_currentPage) == bar->value())
        page = m_currentPage; // a page gone to stays current while the view rests on it
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged(page);
}

void PageView::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QTimer::singleShot(0, this, &PageView::requestVisiblePages);
}

QVector<int> PageView::visiblePagesNeedingPictures() const
{
    QVector<int> pages;
    if (!m_queue)
        return pages;
    const QRect visible(-stripOrigin(), viewport()->size());
    const int first = std::max(m_canvas->pageAt(visible.top()), 0);
    for (int page = first; page < m_canvas->pageCount(); ++page) {
        const QRect rect = m_canvas->pageRect(page);
        if (rect.top() > visible.bottom())
            break;
        if (rect.intersects(visible) && m_canvas->needsPicture(page))
            pages.append(page);
    }
    return pages;
}

void PageView::requestVisiblePages()
{
    m_renderScheduled = false;
    const int top = m_canvas->pageAt(-stripOrigin().y());
    if (top >= 0) {
        const int bottom = m_canvas->pageAt(-stripOrigin().y() + viewport()->height());
        m_canvas->keepPicturesNear(top, bottom, kKeptPicturesBytes);
    }
    const QVector<int> pages = visiblePagesNeedingPictures();
    if (pages.isEmpty()) {
        if (m_queue)
            m_queue->setWanted(PageRenderQueue::PageViewClient, {});
        emit renderingIdle();
        return;
    }
    // Rendered at the screen's pixel density so text stays sharp on high-DPI screens.
    const double dpi = 72.0 * m_canvas->scale() * devicePixelRatioF();
    QVector<PageRenderQueue::Request> requests;
    requests.reserve(pages.size());
    for (int page : pages)
        requests.append({page, dpi, m_canvas->generation(page)});
    m_queue->setWanted(PageRenderQueue::PageViewClient, requests);
}

void PageView::onPageRendered(int client, int page, int generation, double dpi, const QImage &image,
                              const QString &error)
{
    if (client != PageRenderQueue::PageViewClient || sender() != m_queue.data() || page >= pageCount())
        return;
    const double scale = dpi / (72.0 * devicePixelRatioF());
    if (image.isNull()) {
        m_canvas->setPicture(page, generation, image, scale, tr("This page cannot be shown.\n%1").arg(error));
    } else {
        QImage picture = image;
        picture.setDevicePixelRatio(devicePixelRatioF());
        m_canvas->setPicture(page, generation, picture, scale);
    }
    if (!m_queue->isBusy(PageRenderQueue::PageViewClient))
        scheduleRender();
}
