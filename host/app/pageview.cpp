#include "pageview.h"

#include "pagecanvas.h"

#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfpagerenderer.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

PageView::PageView(QWidget *parent) : QScrollArea(parent), m_canvas(new PageCanvas), m_emptyHint(new QLabel)
{
    setObjectName(QStringLiteral("pageView"));
    setWidget(m_canvas);
    // The canvas sizes itself to the fitted pages; the scroll area only scrolls it.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, PageCanvas::backdrop());
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);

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

void PageView::setDocument(PdfDocument *document)
{
    m_document = document;
    m_emptyHint->setVisible(!document);
    m_renderer.reset(document ? new PdfPageRenderer(document) : nullptr);
    readPageSizes();
    verticalScrollBar()->setValue(0);
    fitToZoom();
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

QRect PageView::pageRectInViewport(int page) const
{
    if (page < 0 || page >= m_canvas->pageCount())
        return QRect();
    return m_canvas->pageRect(page).translated(m_canvas->pos());
}

bool PageView::isRenderingIdle() const
{
    return nextPageToRender() < 0;
}

void PageView::refreshPages(int first, int last, const QVector<int> &pages, bool useList)
{
    // A change may add or remove pages, or turn one, so the sizes are read again; the
    // pictures already shown stay until their new ones are drawn.
    const int before = m_canvas->pageCount();
    if (m_document && m_document->pageCount() != before) {
        readPageSizes();
        fitToZoom();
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

void PageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitToZoom();
    scheduleRender();
}

void PageView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    scheduleRender();
}

void PageView::readPageSizes()
{
    QVector<QSizeF> sizes;
    const int count = m_document ? m_document->pageCount() : 0;
    sizes.reserve(count);
    for (int page = 0; page < count; ++page) {
        float width = 0;
        float height = 0;
        if (m_document->pageSize(page, &width, &height) != S_OK)
            width = height = 0; // the canvas falls back to A4
        sizes.append(QSizeF(width, height));
    }
    m_canvas->setPages(sizes);
}

void PageView::setZoom(Zoom zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    fitToZoom();
    scheduleRender();
}

void PageView::fitToZoom()
{
    if (m_zoom == Zoom::FitPage)
        m_canvas->fitPage(viewport()->size());
    else
        m_canvas->fitWidth(viewport()->width());
}

void PageView::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QTimer::singleShot(0, this, &PageView::renderNextVisiblePage);
}

int PageView::nextPageToRender() const
{
    if (!m_renderer)
        return -1;
    const QRect visible(-m_canvas->pos(), viewport()->size());
    for (int page = 0; page < m_canvas->pageCount(); ++page) {
        if (m_canvas->pageRect(page).intersects(visible) && m_canvas->needsPicture(page))
            return page;
    }
    return -1;
}

void PageView::renderNextVisiblePage()
{
    m_renderScheduled = false;
    const int page = nextPageToRender();
    if (page < 0) {
        emit renderingIdle();
        return;
    }
    const double scale = m_canvas->scale();
    // Render at the screen's pixel density so text stays sharp on high-DPI screens.
    const double dpi = 72.0 * scale * devicePixelRatioF();
    QString error;
    QImage image = m_renderer->render(page, dpi, &error);
    if (image.isNull()) {
        m_canvas->setPictureError(page, tr("This page cannot be shown.\n%1").arg(error), scale);
    } else {
        image.setDevicePixelRatio(devicePixelRatioF());
        m_canvas->setPicture(page, image, scale);
    }
    scheduleRender();
}
