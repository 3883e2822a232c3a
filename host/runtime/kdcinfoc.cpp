// SPDX-License-Identifier: GPL-3.0-or-later
#include "kdcinfoc.h"

#include "kcmc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

// Appends usage events to a local file when the configuration allows it. postGeneralEvent() checks
// the switch, packs name, time and parameters into one JSON object and writes it to the path from
// eventFile(); its unnamed arguments are ignored.
bool KDcInfoC::isEnabled()
{
    return kcmc::value(QStringLiteral("UsageStatistics"), QStringLiteral("Enabled"), false).toBool();
}

QString KDcInfoC::eventFile()
{
    const QString configured = kcmc::value(QStringLiteral("UsageStatistics"), QStringLiteral("File")).toString();
    if (!configured.isEmpty())
        return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("pdfeditor/usage-events.jsonl"));
}

void KDcInfoC::postGeneralEvent(const QString &name, const QHash<QString, QString> &parameters, unsigned int,
                                unsigned int, int, bool)
{
    // Tested before anything else, so that a disabled service does not even create the folder.
    if (!isEnabled())
        return;
    QJsonObject params;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        params.insert(it.key(), it.value());
    // Written in compact form with line breaks in values escaped, so an event takes exactly one
    // line.
    const QJsonObject line{{QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                           {QStringLiteral("event"), name},
                           {QStringLiteral("parameters"), params}};
    const QString path = eventFile();
    // Opening for append creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Statistics never bother the user: a file that cannot be written drops the event.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}
