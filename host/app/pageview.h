#pragma once

#include "shell/ikview.h"

#include <QScrollArea>
#include <QString>
#include <QVector>

#include <memory>

class PageCanvas;
class QLabel;
class PdfDocument;
class PdfPageRenderer;

// The view of the open document: every page, fitted to the view's width (or each page
// whole into the view), in a scrolling
// strip. Pages are rendered lazily, one per turn of the event loop, and only those that
// can be seen, so a long document opens at once and scrolling stays smooth.
class PageView : public QScrollArea, public IKView
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage };

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);

    // Shows `document` (borrowed; the window keeps it alive while it is shown), or nothing.
    void setDocument(PdfDocument *document);
    // IKView
    IPdfDocument *pdfDocument() override;

    int pageCount() const;
    // Where page `page` is shown, in the coordinates of viewport().
    QRect pageRectInViewport(int page) const;
    // True when every page that can be seen has its current picture.
    bool isRenderingIdle() const;

public slots:
    // The content of pages changed: -1, -1 means all, useList picks `pages` instead.
    void refreshPages(int first, int last, const QVector<int> &pages, bool useList);

signals:
    // Every page that can be seen is drawn; sent after each round of rendering.
    void renderingIdle();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void renderNextVisiblePage();

private:
    void readPageSizes();
    void fitToZoom();
    void scheduleRender();
    // The first page that can be seen and needs a picture, or -1.
    int nextPageToRender() const;

    PageCanvas *m_canvas;                        // owned by the scroll area
    QLabel *m_emptyHint;                         // owned by the viewport
    PdfDocument *m_document = nullptr;           // borrowed
    std::unique_ptr<PdfPageRenderer> m_renderer; // renders m_document
    bool m_renderScheduled = false;
    Zoom m_zoom = Zoom::FitWidth;
};
