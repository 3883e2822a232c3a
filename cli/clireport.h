// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSaveFile>
#include <QString>

struct CliFileResult;

// The --report file: a JSON array with one record per input (input, output, status,
// message, seconds), written as the files finish and put in place only when complete.
class CliReport
{
public:
    // False with *error when the file cannot be written.
    bool open(const QString &path, QString *error);
    void add(const CliFileResult &result);
    bool finish(QString *error);

private:
    QSaveFile m_file;
    bool m_first = true;
};
