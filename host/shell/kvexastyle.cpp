// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvexastyle.h"

#include "runtime/kcmc.h"

#include <QGuiApplication>
#include <QScreen>

qreal KVEXAStyle::dpi()
{
    const QScreen *screen =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    bool ok = false;
    const qreal configured = kcmc::value(QStringLiteral("Style"), QStringLiteral("DpiScale")).toDouble(&ok);
    if (ok && configured > 0) {
        // The configured scale is the whole of it: what Qt scales already (its device
        // pixel ratio, Qt 6 on a high-DPI screen, QT_SCALE_FACTOR) is not scaled twice.
        const qreal byQt = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        return configured / byQt;
    }
    // A screen Qt scales itself reports 96 dpi here; one it does not, its own dpi.
    if (!screen || screen->logicalDotsPerInch() <= 0)
        return 1.0;
    return screen->logicalDotsPerInch() / 96.0;
}

qreal KVEXAStyle::dpiScaled(qreal value)
{
    return value * dpi();
}

QSize KVEXAStyle::dpiScaledSize(const QSize &size)
{
    const qreal f = dpi();
    return QSize(int(size.width() * f), int(size.height() * f));
}

QMargins KVEXAStyle::dpiScaledMargins(const QMargins &margins)
{
    const qreal f = dpi();
    return QMargins(int(margins.left() * f), int(margins.top() * f), int(margins.right() * f),
                    int(margins.bottom() * f));
}
