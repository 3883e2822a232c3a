// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class AtomicFileWriter;
struct CliFileResult;

// The --report file: a JSON array with one record per input (input, output, status,
// message, seconds), gathered as the files finish and put in place only when complete.
// Its target is checked when it is opened, before any input is touched: a device, a
// FIFO, a socket, a folder or a write-protected file is refused; a link is written
// through.
class CliReport
{
public:
    CliReport();
    ~CliReport();
    // False with *error when the file cannot be written.
    bool open(const QString &path, QString *error);
    void add(const CliFileResult &result);
    bool finish(QString *error);

private:
    QString m_path;
    std::unique_ptr<AtomicFileWriter> m_file; // open between open() and finish()
    QByteArray m_records;
};
