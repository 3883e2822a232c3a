// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwindowtranslucency.h"

#include "kx11connection.h"

#include <QGuiApplication>
#include <QStringList>

// Decides whether windows with alpha get blended, keeping the live lookup apart from the rule.
// This overload gathers the platform name and, on xcb only, asks the X server; the other one
// judges just those two values.
bool KWindowTranslucency::isAvailable()
{
    const QString platform = QGuiApplication::platformName();
    const bool compositing = platform == QLatin1String("xcb") && KX11Connection::isCompositingManagerRunning();
    return isAvailable(platform, compositing);
}

bool KWindowTranslucency::isAvailable(const QString &platform, bool compositing)
{
    if (platform == QLatin1String("xcb"))
        return compositing;
    // Platforms whose window system always composites.
    static const QStringList composited{QStringLiteral("windows"), QStringLiteral("direct2d"), QStringLiteral("cocoa"),
                                        QStringLiteral("ios"), QStringLiteral("android")};
    // The prefix also takes in variants such as "wayland-egl". A platform not named here counts as
    // unable to blend.
    return platform.startsWith(QLatin1String("wayland")) || composited.contains(platform);
}
