// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QSize>

// The host style's DPI scaling. The factor comes from the screen (logical DPI over 96);
// the host setting [Style] DpiScale overrides it, so a test can run at 1.25 on any screen.
class KVEXAStyle
{
public:
    // The DPI factor: 1.0 at 96 dpi.
    static qreal dpi();
    static qreal dpiScaled(qreal value);
    static QSize dpiScaledSize(const QSize &size);
    static QMargins dpiScaledMargins(const QMargins &margins);
};
