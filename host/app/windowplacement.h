// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Keeps a top-level window on the screen it opens on: the first window's size and a
// geometry restored from another screen (or another scale) may not fit, and then its
// title bar or status bar would lie off the screen where no one can reach them.
class WindowPlacement
{
public:
    // The window manager's frame assumed while a window has none yet (before it is
    // shown): a title bar and thin borders, in device-independent pixels.
    static QMargins assumedFrame();

    // `wanted` (the window's inside) made to fit `available` together with its `frame`:
    // no larger than the room left, moved only as far as needed to lie inside. A window
    // that fits is left as it is. All in device-independent pixels.
    static QRect fit(const QRect &wanted, const QRect &available, const QMargins &frame);

    // Fits `window` to the available geometry of its screen (the one its middle lies on),
    // unless it is maximised or full screen, where the window manager places it.
    static void fitToScreen(QWidget *window);
};
