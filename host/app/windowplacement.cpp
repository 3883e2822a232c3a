// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Moves [start, start + length) into [low, high) as little as possible; when it is longer,
// its start is `low`.
int placeInside(int start, int length, int low, int high)
{
    if (start + length > high)
        start = high - length;
    return std::max(start, low);
}

} // namespace

QMargins WindowPlacement::assumedFrame()
{
    return QMargins(8, 32, 8, 8);
}

QRect WindowPlacement::fit(const QRect &wanted, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.isEmpty())
        return wanted;
    const int width = std::min(wanted.width(), room.width());
    const int height = std::min(wanted.height(), room.height());
    const int x = placeInside(wanted.x(), width, room.left(), room.left() + room.width());
    const int y = placeInside(wanted.y(), height, room.top(), room.top() + room.height());
    return QRect(x, y, width, height);
}

void WindowPlacement::fitToScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QRect inside = window->geometry();
    QScreen *screen = window->testAttribute(Qt::WA_Moved) ? QGuiApplication::screenAt(inside.center()) : nullptr;
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    // Before the window is shown it has no frame yet; once it has, the real one counts.
    const QRect outside = window->frameGeometry();
    const QMargins frame = outside == inside
                               ? assumedFrame()
                               : QMargins(inside.left() - outside.left(), inside.top() - outside.top(),
                                          outside.right() - inside.right(), outside.bottom() - inside.bottom());
    const QRect fitted = fit(inside, screen->availableGeometry(), frame);
    if (fitted == inside)
        return;
    // A window no one placed yet is left for the window manager to place.
    if (window->testAttribute(Qt::WA_Moved))
        window->setGeometry(fitted);
    else
        window->resize(fitted.size());
}
