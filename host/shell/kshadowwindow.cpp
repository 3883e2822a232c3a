#include "kshadowwindow.h"

#include <QPainter>
#include <QPainterPath>

KShadowWindow::KShadowWindow(int width)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_width(width)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void KShadowWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(rect()).adjusted(m_width, m_width, -m_width, -m_width);
    QPainterPath hole;
    hole.addRect(inner);
    // Rings of falling opacity: darkest at the window's edge, gone at the outer edge.
    for (int i = 0; i < m_width; ++i) {
        const qreal t = qreal(m_width - i) / m_width;
        QPainterPath ring;
        ring.addRoundedRect(inner.adjusted(-i - 1, -i - 1, i + 1, i + 1), i + 1, i + 1);
        painter.fillPath(ring.subtracted(hole), QColor(0, 0, 0, int(6 * t * t)));
    }
}
