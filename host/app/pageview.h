// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ikview.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVector>

class PageCanvas;
class PageRenderQueue;
class QLabel;
class PdfDocument;

// The view of the open document: every page in a scrolling strip, fitted to the view's
// width, each page whole into the view, or at a zoom factor (1.0 is the page's real
// size on the screen). Only the pages that can be seen are rendered, on the render
// queue's thread, so a long document opens at once and scrolling never waits for poppler.
class PageView : public QScrollArea, public IKView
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
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void requestVisiblePages();
    void onPageRendered(int client, int page, int generation, double dpi, const QImage &image, const QString &error);

private:
    void readPageSizes();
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

    PageCanvas *m_canvas;              // owned by the scroll area
    QLabel *m_emptyHint;               // owned by the viewport
    PdfDocument *m_document = nullptr; // borrowed
    QPointer<PageRenderQueue> m_queue; // borrowed
    bool m_renderScheduled = false;
    Zoom m_zoom = Zoom::FitWidth;
    double m_factor = 1.0; // for Zoom::Factor
    int m_currentPage = -1;
};
