// SPDX-License-Identifier: GPL-3.0-or-later
#include "clireport.h"

#include "clifilejob.h"

#include <QJsonDocument>
#include <QJsonObject>

bool CliReport::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the report \"%1\": %2").arg(path, m_file.errorString());
        return false;
    }
    m_file.write("[");
    return true;
}

void CliReport::add(const CliFileResult &result)
{
    const QJsonObject record{
        {QStringLiteral("input"), result.input},
        {QStringLiteral("output"), result.output.isEmpty() ? QJsonValue() : QJsonValue(result.output)},
        {QStringLiteral("status"), result.exitCode},
        {QStringLiteral("message"), result.message},
        {QStringLiteral("seconds"), result.seconds},
    };
    m_file.write(m_first ? "\n  " : ",\n  ");
    m_file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
    m_first = false;
}

bool CliReport::finish(QString *error)
{
    m_file.write("\n]\n");
    if (!m_file.commit()) {
        *error = QStringLiteral("cannot write the report \"%1\": %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    return true;
}
