// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class FindMatches;
class PageView;

// Marks the matches of a search over the page view's pages: a layer across the view's
// viewport that lets every mouse event through and paints only where matches are, the
// current one stronger. It follows scrolling, zooming and resizing of the view.
class FindHighlight : public QWidget
{
    Q_OBJECT
public:
    // Both borrowed; they outlive the layer (the view owns it through its viewport).
    FindHighlight(PageView *view, const FindMatches *matches);

    // Where a match of page `page` is shown, in the viewport's coordinates.
    QRect matchRectInViewport(int page, const QRectF &match) const;

    static QColor matchColor();
    static QColor currentColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PageView *m_view;
    const FindMatches *m_matches;
};
