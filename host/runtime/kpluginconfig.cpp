// SPDX-License-Identifier: GPL-3.0-or-later
#include "kpluginconfig.h"

#include "kcmc.h"

#include <QCoreApplication>
#include <QDir>

namespace kpluginconfig {

namespace {

QString defaultPluginRoot()
{
    if (!QCoreApplication::instance())
        return QString();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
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
    const QString root =
        kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginRoot"), defaultPluginRoot()).toString();
    return pathUnder(root, plugin, sub);
}

QString getPluginResourcePath(const QString &plugin, const QString &sub)
{
    const QString pluginRoot =
        kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginRoot"), defaultPluginRoot()).toString();
    const QString root =
        kcmc::value(QStringLiteral("Paths"), QStringLiteral("PluginResourceRoot"), pluginRoot).toString();
    return pathUnder(root, plugin, sub);
}

} // namespace kpluginconfig
