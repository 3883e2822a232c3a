// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pagesizelist.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <QWidget>

// The strip of pages inside the page view: every page at one scale, one below the other
// on a grey backdrop. The strip is laid out by arithmetic over runs of pages of one size
// and may be far taller than any widget can be: this widget covers the view's viewport
// and paints the part of the strip at its origin (setOrigin). It paints what it has been
// given; which pages to render and when is the view's business. A page without a current
// picture is painted from the last picture it had (scaled), or blank, until the view hands
// it a new one. Nothing is kept per page beyond the pictures near the view.
class PageCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit PageCanvas(QWidget *parent = nullptr);

    // The grey the pages lie on; the view paints its free space with it too.
    static QColor backdrop();

    // Sizes in points, as the reader sees the pages. Drops every picture.
    void setPages(const QVector<QSizeF> &pageSizes);
    // `pageCount` pages, the first sizes.count() of them with these sizes and the others,
    // not read yet, taken as the size of the last one. Drops every picture.
    void setPages(const PageSizeList &sizes, int pageCount);
    // More of the sizes are known now: laid out again, the pictures kept.
    void updateSizes(const PageSizeList &sizes);
    int pageCount() const { return m_pageCount; }
    QSizeF pageSizePoints(int page) const;

    // Lays the pages out so that the widest is `width` pixels wide.
    void fitWidth(int width);
    // Lays the pages out so that the largest fits into `area`, margins included.
    void fitPage(const QSize &area);
    // The scale fitWidth() or fitPage() would set, without setting it.
    double scaleToFitWidth(int width) const;
    double scaleToFitPage(const QSize &area) const;
    // Pixels per point, set directly (a zoom factor).
    void setScale(double scale);
    // Pixels per point of the current layout.
    double scale() const { return m_scale; }
    // Where page `page` is drawn, in the strip's coordinates.
    QRect pageRect(int page) const;
    // The page at height `y` of the strip, or the one nearest to it; -1 without pages.
    int pageAt(int y) const;
    // The space around the strip and between pages, in pixels.
    static int margin();
    // The whole strip, in pixels.
    QSize stripSize() const { return QSize(m_width + 2 * margin(), m_height); }
    // Where the strip's top left corner lies in this widget.
    void setOrigin(const QPoint &origin);
    QPoint origin() const { return m_origin; }

    // Whether the page needs a (new) picture at the current scale.
    bool needsPicture(int page) const;
    // Counts the changes of the content; a picture is for one of them.
    int generation(int page) const;
    // A picture (or, when `image` is null, why there is none) made at `scale` for
    // `generation`; one made for an older generation is dropped.
    void setPicture(int page, int generation, const QImage &image, double scale, const QString &error = QString());
    // Keeps the pictures of the pages first..last (those in view), and of their
    // neighbours, nearest first, while all of them together stay within `budgetBytes`;
    // forgets the others. So a long document scrolled through, or a page zoomed far
    // in, holds only the pictures near the view.
    void keepPicturesNear(int first, int last, qint64 budgetBytes);
    // The content changed: pictures are kept for painting but redone.
    void markStale(int page);
    void markAllStale();

    QSize sizeHint() const override { return stripSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Picture
    {
        QImage image;          // last picture, maybe from another scale or revision
        QString error;         // why the picture could not be made
        double imageScale = 0; // the scale `image` (or `error`) was made for
        bool stale = false;
    };
    // Pages of one size laid out one below the other.
    struct Band
    {
        int first = 0;
        int count = 0;
        QSizeF points;
        QSize pixels;
        int top = 0; // of its first page
    };

    void relayout();
    int bandOf(int page) const;
    void paintPage(QPainter &painter, int page) const;

    PageSizeList m_sizes;
    int m_pageCount = 0;
    QVector<Band> m_bands;
    QHash<int, Picture> m_pictures; // of the pages near the view only
    int m_generation = 0;           // raised by every change of the content
    double m_scale = 1.0;
    int m_width = 0;  // the widest page, in pixels
    int m_height = 0; // the whole strip
    QPoint m_origin;
};
