// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcmc.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kcmc {

namespace {
// Reads settings from one INI file whose path is chosen again at each lookup: the override, then
// the environment variable, then the default place. The bool helpers go through value(), so they
// follow the same choice.
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString configFile()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString fromEnvironment = qEnvironmentVariable("PDFBG_HOST_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pdfeditor/host.ini"));
}

void setConfigFile(const QString &path)
{
    // An empty path lifts the override again, as configFile() skips an empty one.
    overridePath() = path;
}

QVariant value(const QString &group, const QString &key, const QVariant &defaultValue)
{
    // Read afresh each time: the file is small and a test or the user may change it.
    QSettings settings(configFile(), QSettings::IniFormat);
    settings.beginGroup(group);
    // The default serves only for an absent key. Without one the result is an invalid QVariant, by
    // which callers can tell "not set" from "false".
    return settings.value(key, defaultValue);
}

bool support(const char *key)
{
    return value(QStringLiteral("Support"), QString::fromLatin1(key), false).toBool();
}

bool boolValue(const char *group, const char *key, bool defaultValue)
{
    return value(QString::fromLatin1(group), QString::fromLatin1(key), defaultValue).toBool();
}

} // namespace kcmc
