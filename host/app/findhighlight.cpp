// SPDX-License-Identifier: GPL-3.0-or-later
#include "findhighlight.h"

#include "findmatches.h"
#include "pageview.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

// Paints translucent boxes over the pages from a match list it only points to, so a change to that
// list shows at the next repaint. Scrolling, zooming and a new page count ask for that repaint
// here, and the event filter on the viewport keeps the layer's size in step. Each paint asks the
// view afresh where a page lies and scales the matches from points to pixels, so no positions are
// kept between paints.
FindHighlight::FindHighlight(PageView *view, const FindMatches *matches)
    : QWidget(view->viewport()), m_view(view), m_matches(matches)
{
    setObjectName(QStringLiteral("findHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view->viewport()->rect());
    view->viewport()->installEventFilter(this);
    for (QScrollBar *bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(view, &PageView::zoomChanged, this, qOverload<>(&QWidget::update));
    connect(view, &PageView::pageCountChanged, this, qOverload<>(&QWidget::update));
    raise();
}

QColor FindHighlight::matchColor()
{
    return QColor(255, 214, 0, 110);
}

QColor FindHighlight::currentColor()
{
    return QColor(255, 120, 0, 150);
}

QRect FindHighlight::matchRectInViewport(int page, const QRectF &match) const
{
    const QRect shown = m_view->pageRectInViewport(page);
    const QSizeF points = m_matches->pageSize(page);
    // A page without matches has an invalid size of -1 by -1, which this turns away along with a
    // zero that would be divided by below.
    if (shown.isEmpty() || points.width() <= 0 || points.height() <= 0)
        return QRect();
    // A page 600 points wide shown 900 pixels wide gives sx = 1.5: a match at left 100, 40 wide,
    // starts 150 pixels from the page's left edge and is 60 wide, before rounding outwards and the
    // extra pixel on each side.
    const double sx = shown.width() / points.width();
    const double sy = shown.height() / points.height();
    return QRectF(shown.left() + match.left() * sx, shown.top() + match.top() * sy, match.width() * sx,
                  match.height() * sy)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

bool FindHighlight::eventFilter(QObject *watched, QEvent *event)
{
    // No layout resizes the layer with its parent, so it copies the viewport's new size itself.
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(m_view->viewport()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void FindHighlight::paintEvent(QPaintEvent *event)
{
    if (m_matches->isEmpty())
        return;
    QPainter painter(this);
    const FindMatches::Match current = m_matches->current();
    for (int page : m_matches->pages()) {
        if (!m_view->pageRectInViewport(page).intersects(event->rect()))
            continue;
        const QVector<QRectF> rects = m_matches->rectsOn(page);
        for (int i = 0; i < rects.size(); ++i) {
            const bool isCurrent = current.page == page && current.index == i;
            const QRect rect = matchRectInViewport(page, rects.at(i));
            painter.fillRect(rect, isCurrent ? currentColor() : matchColor());
            if (isCurrent) {
                painter.setPen(QPen(QColor(200, 80, 0), 1));
                // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle's
                // width and height; taking one off keeps it inside the fill.
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
    }
}
