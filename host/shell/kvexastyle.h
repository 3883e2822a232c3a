// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QSize>

// The host style's DPI scaling: the part of a screen's scale that Qt leaves to the widgets.
// The factor comes from the screen (logical DPI over 96: Qt 6, which scales high-DPI
// screens itself, reports 96 there); the host setting [Style] DpiScale overrides it with
// the whole scale, of which what Qt already scales (the device pixel ratio) is taken out,
// so that a test can run at 1.25 on any screen and nothing is scaled twice.
class KVEXAStyle
{
public:
    // The DPI factor: 1.0 at 96 dpi.
    static qreal dpi();
    static qreal dpiScaled(qreal value);
    static QSize dpiScaledSize(const QSize &size);
    static QMargins dpiScaledMargins(const QMargins &margins);
};
