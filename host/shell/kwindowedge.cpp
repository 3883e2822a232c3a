// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwindowedge.h"

#include <QPainter>

// Draws a one-pixel outline over a window's contents. The constructor takes the window's size
// once, so later resizes must be applied from outside.
KWindowEdge::KWindowEdge(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("windowEdge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
}

void KWindowEdge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(color());
    // A one-pixel pen draws one pixel past the rectangle's width and height, so 100 x 50 is drawn
    // as 99 x 49.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
