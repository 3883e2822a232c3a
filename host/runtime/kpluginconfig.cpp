// SPDX-License-Identifier: GPL-3.0-or-later
#include "kpluginconfig.h"

#include "kcmc.h"

#include "pdfbglayout.h"

#include <QCoreApplication>
#include <QDir>

namespace kpluginconfig {

namespace {

// A folder of the installed layout, from the program's folder.
QString besideProgram(const char *relative)
{
    if (!QCoreApplication::instance())
        return QString();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(relative));
}

QString pluginRoot()
{
    return kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginRoot"), besideProgram(pdfbglayout::kPluginRoot))
        .toString();
}

QString pathUnder(const QString &root, const QString &plugin, const QString &sub)
{
    if (root.isEmpty())
        return QString();
    QString path = QDir::cleanPath(root + QLatin1Char('/') + plugin);
    if (!sub.isEmpty())
        path = QDir::cleanPath(path + QLatin1Char('/') + sub);
    return path;
}

} // namespace

QString getPluginPath(const QString &plugin, const QString &sub)
{
    return pathUnder(pluginRoot(), plugin, sub);
}

QString getPluginResourcePath(const QString &plugin, const QString &sub)
{
    // A plug-in root of the configuration's own keeps its resources with it; otherwise they
    // are where the layout puts them (beside the plug-in, or under share/).
    const bool configuredRoot = kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginRoot")).isValid();
    const QString fallback = configuredRoot ? pluginRoot() : besideProgram(pdfbglayout::kPluginResourceRoot);
    const QString root =
        kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginResourceRoot"), fallback).toString();
    return pathUnder(root, plugin, sub);
}

} // namespace kpluginconfig
