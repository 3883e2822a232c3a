// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a window of ours may have see-through pixels. That needs something that blends
// windows onto what lies below them: a compositing manager on X11, the compositor itself
// on Wayland, macOS and Windows. Without one an alpha window's clear pixels show black,
// so a window asks here and draws itself opaque when the answer is no.
class KWindowTranslucency
{
public:
    // For the platform the application runs on, asked anew each time: a compositing
    // manager may start or stop while we run.
    static bool isAvailable();
    // The rule itself: `platform` is a Qt platform plug-in name; `compositing` whether
    // an X11 compositing manager runs (only asked for "xcb"). The offscreen platform
    // draws each window into an image of its own and blends nothing, so it has none.
    static bool isAvailable(const QString &platform, bool compositing);
};
