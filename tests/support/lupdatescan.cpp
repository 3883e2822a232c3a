// SPDX-License-Identifier: GPL-3.0-or-later
#include "lupdatescan.h"

#include <QProcess>

namespace LupdateScan {

// Runs the extractor as a separate process, waits for its end, and reports success only for a
// normal exit with code 0.
bool scan(const QString &lupdate, const QString &sources, const QString &scanned, QString *error)
{
    QProcess process;
    // Merged, so that the readAll() below returns messages from both output channels.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-recursive"), QStringLiteral("-locations"),
                            QStringLiteral("none"), sources, QStringLiteral("-ts"), scanned});
    // The limit is two minutes; a program that could not be started ends up here as well.
    if (!process.waitForFinished(120000)) {
        *error = QStringLiteral("lupdate did not finish");
        return false;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    *error = QString::fromLocal8Bit(process.readAll());
    return false;
}

} // namespace LupdateScan
