// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The command line run as a program, for its tests. PDFBG_CLI_PROGRAM names it; each
// test target defines it.
namespace CliProcess {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// `environment`: the program's environment, the test's own by default.
inline Run cli(const QStringList &arguments, const QByteArray &input = QByteArray(),
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PDFBG_CLI_PROGRAM), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        run.err = QStringLiteral("the program did not finish");
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline QString describe(const Run &run)
{
    return QStringLiteral("exit %1; stdout: %2; stderr: %3").arg(run.exitCode).arg(QString::fromUtf8(run.out), run.err);
}

} // namespace CliProcess
