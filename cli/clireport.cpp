// SPDX-License-Identifier: GPL-3.0-or-later
#include "clireport.h"

#include "clifilejob.h"

#include "pdfcore/atomicfilewriter.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>

CliReport::CliReport() = default;
CliReport::~CliReport() = default;

bool CliReport::open(const QString &path, QString *error)
{
    m_path = path;
    m_file = std::make_unique<AtomicFileWriter>(path);
    // A protected target gives the reason at once, and a reason already set keeps open() from
    // being called.
    const QString protection = m_file->target().writeProtection();
    QString why = protection.isEmpty() ? QString() : protection + QStringLiteral("; nothing was written");
    if (why.isEmpty() && m_file->open(&why))
        return true;
    *error = QStringLiteral("cannot write the report \"%1\": %2").arg(path, why);
    // Dropping the writer makes a later finish() return false instead of writing.
    m_file.reset();
    return false;
}

void CliReport::add(const CliFileResult &result)
{
    const QJsonObject record{
        {QStringLiteral("input"), result.input},
        {QStringLiteral("output"), result.output.isEmpty() ? QJsonValue() : QJsonValue(result.output)},
        {QStringLiteral("status"), result.exitCode},
        {QStringLiteral("message"), result.message.section(QLatin1Char('\n'), 0, 0)}, // ours, not the library's
        {QStringLiteral("seconds"), result.seconds},
    };
    // The separator goes before each record, so none trails the last one; with no records at all
    // finish() still writes a valid empty array.
    m_records += m_records.isEmpty() ? "\n  " : ",\n  ";
    m_records += QJsonDocument(record).toJson(QJsonDocument::Compact);
}

bool CliReport::finish(QString *error)
{
    const QByteArray text = "[" + m_records + "\n]\n";
    QString why;
    // The && order matters: commit() is reached only when the whole text was accepted, so a short
    // write is not put in place.
    if (m_file && m_file->device()->write(text) == text.size() && m_file->commit(&why))
        return true;
    // After a short write commit() has not run and why is empty, so the device supplies the
    // reason.
    if (why.isEmpty() && m_file)
        why = m_file->device()->errorString();
    *error = QStringLiteral("cannot write the report \"%1\": %2").arg(m_path, why);
    return false;
}
