// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPointer>
#include <QVector>

class PageRenderQueue;
class PdfDocument;
class ThumbnailModel;

// The side panel of page thumbnails: one small picture per page with its number under
// it. A list view of uniform rows over a model that holds nothing per page, so a document
// of any length opens at once: only the thumbnails that can be seen are drawn, on the
// render queue's thread after the page view's pages, and only those near the view are
// kept. A change of the document's pages draws theirs again. Choosing one asks the view
// to go there; the view's current page is the one marked here.
class ThumbnailPanel : public QListView
{
    Q_OBJECT
public:
    explicit ThumbnailPanel(QWidget *parent = nullptr);

    // Shows the pages of `document` (borrowed), drawn through `queue` (borrowed), or none.
    void setDocument(PdfDocument *document, PageRenderQueue *queue);
    // The box a thumbnail is fitted into, in pixels.
    static QSize thumbnailBox();
    // True when every thumbnail that can be seen shows the page's current state.
    bool isRenderingIdle() const;
    QSize sizeHint() const override;
    ThumbnailModel *thumbnails() const { return m_model; }

public slots:
    void setCurrentPage(int page);
    // The content of pages changed: -1, -1 means all, useList picks `pages` instead.
    void refreshPages(int first, int last, const QVector<int> &pages, bool useList);

signals:
    // The user chose page `page` (0-based).
    void pageChosen(int page);
    // Every thumbnail that can be seen is drawn.
    void renderingIdle();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void requestVisibleThumbnails();
    void onPageRendered(int client, int page, int generation, double dpi, const QImage &image, const QString &error);

private:
    void scheduleRequest();
    // The rows the viewport shows, first and last; false when it shows none.
    bool visibleRows(int *first, int *last) const;
    QVector<int> visibleRowsNeedingPictures() const;
    double dpiFor(int page) const;

    ThumbnailModel *m_model;           // owned by the panel
    QPointer<PageRenderQueue> m_queue; // borrowed
    bool m_requestScheduled = false;
    bool m_followingView = false; // marking the view's page, not the user's choice
};
