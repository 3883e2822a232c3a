// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwindowtranslucency.h"

#include <QGuiApplication>
#include <QStringList>

#ifdef KSHELL_HAVE_X11EXTRAS
#include <QX11Info>
#endif

bool KWindowTranslucency::isAvailable()
{
    const QString platform = QGuiApplication::platformName();
    bool compositing = false;
#ifdef KSHELL_HAVE_X11EXTRAS
    // The xcb plug-in follows the owner of the _NET_WM_CM_S<screen> selection for us.
    if (platform == QLatin1String("xcb"))
        compositing = QX11Info::isCompositingManagerRunning();
#endif
    return isAvailable(platform, compositing);
}

bool KWindowTranslucency::isAvailable(const QString &platform, bool compositing)
{
    if (platform == QLatin1String("xcb"))
        return compositing;
    // Platforms whose window system always composites.
    static const QStringList composited{QStringLiteral("windows"), QStringLiteral("direct2d"), QStringLiteral("cocoa"),
                                        QStringLiteral("ios"), QStringLiteral("android")};
    return platform.startsWith(QLatin1String("wayland")) || composited.contains(platform);
}
