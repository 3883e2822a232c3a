// SPDX-License-Identifier: GPL-3.0-or-later
#include "dirs.h"

#include "kcmc.h"

#include "pdfbglayout.h"

#include <QCoreApplication>
#include <QDir>

namespace dirs {

// Builds a framework's library path from the configured root or, without that setting, from a
// folder relative to the program; the second parameter is ignored.
QString frameworks(const QString &name, void *)
{
    const QString fallback = QCoreApplication::instance()
                                 ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                   + QLatin1String(pdfbglayout::kPluginRoot))
                                 : QString();
    const QString root = kcmc::value(QStringLiteral("Paths"), QStringLiteral("FrameworksRoot"), fallback).toString();
    // A setting that is present but empty replaces the fallback and ends here too, as does a
    // missing setting without an application object.
    if (root.isEmpty() || name.isEmpty())
        return QString();
    return root + QLatin1Char('/') + name + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

} // namespace dirs
