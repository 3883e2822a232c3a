// SPDX-License-Identifier: GPL-3.0-or-later
#include "kshadowwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "kx11connection.h"

#ifdef KSHELL_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// Places and paints a click-through shadow window around another top-level window. The caller sets
// its geometry to the target's frame grown by m_width. Each resize then cuts the mask down to the
// ring outside inner(), and painting fills that same ring. On the xcb platform the window bypasses
// the window manager, so its stacking and the target's real position are settled with the X
// server, both by way of topOf(). stackUnder() has to come after show(), because it does nothing
// for a hidden window.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#ifdef KSHELL_HAVE_XCB
// The child of the root window that holds `window`: the window manager's frame around
// it, or the window itself when no manager runs.
xcb_window_t topOf(xcb_connection_t *connection, xcb_window_t window)
{
    // Climbs one parent per round trip until the next one up is the root. If a query fails, the
    // last window reached is the answer.
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return window;
        const bool atTop = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (atTop)
            return window;
        window = parent;
    }
}
#endif

} // namespace

KShadowWindow::KShadowWindow(int width)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                           | Qt::NoDropShadowWindowHint
                           | (onX11() ? Qt::X11BypassWindowManagerHint : Qt::WindowFlags())),
      m_width(width)
{
    // Chosen before the native window exists: it decides the window's visual.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void KShadowWindow::stackUnder(QWidget *target)
{
#ifdef KSHELL_HAVE_XCB
    xcb_connection_t *connection = KX11Connection::connection();
    if (!connection || !target || !isVisible())
        return;
    // X restacks only among siblings. The shadow is a direct child of the root window, so it needs
    // the target's ancestor at that level as its sibling, not the target's own window.
    const uint32_t values[] = {topOf(connection, xcb_window_t(target->window()->winId())), XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection, xcb_window_t(winId()), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    // xcb only queues the request; without the flush the restacking could wait in the buffer.
    xcb_flush(connection);
#else
    (void)target;
#endif
}

QRect KShadowWindow::frameOnScreen(QWidget *target)
{
    QWidget *window = target->window();
    const QRect frame = window->frameGeometry();
#ifdef KSHELL_HAVE_XCB
    xcb_connection_t *connection = KX11Connection::connection();
    // winId() would create a native window where there is none yet, so that case falls through to
    // Qt's own geometry.
    if (connection && window->testAttribute(Qt::WA_WState_Created)) {
        const xcb_window_t top = topOf(connection, xcb_window_t(window->winId()));
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr);
        if (geometry) {
            // The frame's place on the root window, in device pixels.
            const qreal ratio = window->devicePixelRatioF();
            // Only the position comes from the server: x = 300 at a ratio of 1.5 becomes 200. The
            // size stays Qt's.
            const QRect placed(QPoint(qRound(geometry->x / ratio), qRound(geometry->y / ratio)), frame.size());
            std::free(geometry);
            return placed;
        }
    }
#endif
    return frame;
}

QRect KShadowWindow::inner() const
{
    return rect().adjusted(m_width, m_width, -m_width, -m_width);
}

void KShadowWindow::resizeEvent(QResizeEvent *event)
{
    setMask(QRegion(rect()).subtracted(QRegion(inner())));
    QWidget::resizeEvent(event);
}

void KShadowWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF middle = inner();
    QPainterPath hole;
    hole.addRect(middle);
    // Rings of falling opacity: darkest at the window's edge, gone at the outer edge.
    for (int i = 0; i < m_width; ++i) {
        // With m_width 20, t is 1 for the first ring (alpha 6) and 0.5 for i = 10 (alpha 1). Each
        // ring starts at the hole, so they overlap and their alphas add up near the window.
        const qreal t = qreal(m_width - i) / m_width;
        QPainterPath ring;
        ring.addRoundedRect(middle.adjusted(-i - 1, -i - 1, i + 1, i + 1), i + 1, i + 1);
        painter.fillPath(ring.subtracted(hole), QColor(0, 0, 0, int(6 * t * t)));
    }
}
