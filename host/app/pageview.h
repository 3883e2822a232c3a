// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pagesizelist.h"

#include "shell/ikview.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class PageCanvas;
class PageRenderQueue;
class QLabel;
class PdfDocument;

// The view of the open document: every page in a scrolling strip, fitted to the view's
// width, each page whole into the view, or at a zoom factor (1.0 is the page's real
// size on the screen). Only the pages that can be seen are rendered, on the render
// queue's thread, so a long document opens at once and scrolling never waits for poppler.
// The strip is no widget of its height (a widget ends at 16,777,215 pixels, about 15,000
// pages): the view scrolls it by its own scroll bars and the canvas paints the part shown.
// The page sizes are read a block at a time from the event loop, so the first page shows
// before those of a long document are all known; the pages not read yet are laid out as
// the last one read, and the view keeps its place when they turn out otherwise.
class PageView : public QAbstractScrollArea, public IKView
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Factor };

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);
    // The zoom as a factor of the real size, whatever the mode.
    double zoomFactor() const;
    // Zooms to `factor` (kept between minimumZoom() and maximumZoom()).
    void setZoomFactor(double factor);
    static double minimumZoom();
    static double maximumZoom();

    // Shows `document` (borrowed; the window keeps it alive while it is shown), or
    // nothing, rendering through `queue` (borrowed; set and cleared with the document).
    void setDocument(PdfDocument *document, PageRenderQueue *queue);
    // IKView
    IPdfDocument *pdfDocument() override;

    int pageCount() const;
    // The page the user is on: the one across the middle of the view; -1 without pages.
    int currentPage() const;
    // Where page `page` is shown, in the coordinates of viewport().
    QRect pageRectInViewport(int page) const;
    // True when every page that can be seen has its current picture.
    bool isRenderingIdle() const;
    // Whether the size of every page is read (the strip lays out the rest as the last one read).
    bool pageSizesKnown() const;

public slots:
    // The content of pages changed: -1, -1 means all, useList picks `pages` instead.
    void refreshPages(int first, int last, const QVector<int> &pages, bool useList);
    // Scrolls so that page `page` (0-based) starts at the top of the view.
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void zoomActualSize();

signals:
    // Every page that can be seen is drawn; sent after each round of rendering.
    void renderingIdle();
    void currentPageChanged(int page);
    void zoomChanged();
    void pageCountChanged(int count);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void requestVisiblePages();
    void readMorePageSizes();
    void onPageRendered(int client, int page, int generation, double dpi, const QImage &image, const QString &error);

private:
    // Starts reading the page sizes again, the first block at once.
    void readPageSizes();
    // Reads up to `count` more sizes; true when one differs from what the layout took.
    bool readSizes(int count);
    // Where the strip's top left corner lies in the viewport.
    QPoint stripOrigin() const;
    // The scroll bars' ranges from the strip's size, and the canvas placed to match.
    void updateScrollBars();
    // Runs `change` of the layout keeping the point of the page across the middle of the
    // view (or under `anchor`, in the viewport's coordinates) where it is.
    void keepingViewedPoint(const QPoint &anchor, const std::function<void()> &change);
    // Applies the zoom to the canvas, keeping the point across the middle of the view.
    void fitToZoom();
    void fitToZoomKeeping(const QPoint &anchor); // in the viewport's coordinates
    double scaleForZoom() const;
    // The next zoom step up (direction 1) or down (-1) from the zoom shown.
    double zoomStep(int direction) const;
    void setZoomFactorAround(double factor, const QPoint &anchor);
    // Pixels per point at the real size on this screen.
    double actualSizeScale() const;
    void scheduleRender();
    void updateCurrentPage();
    // The page tops a Page Down or Page Up stops at, in the canvas's coordinates.
    int pageStop(int page) const;
    void pageDown();
    void pageUp();
    QVector<int> visiblePagesNeedingPictures() const;

    PageCanvas *m_canvas;              // owned by the viewport
    QLabel *m_emptyHint;               // owned by the viewport
    PdfDocument *m_document = nullptr; // borrowed
    QPointer<PageRenderQueue> m_queue; // borrowed
    bool m_renderScheduled = false;
    Zoom m_zoom = Zoom::FitWidth;
    double m_factor = 1.0; // for Zoom::Factor
    int m_currentPage = -1;
    PageSizeList m_sizes; // read so far, of m_canvas's pages
    bool m_sizeReadScheduled = false;
};
