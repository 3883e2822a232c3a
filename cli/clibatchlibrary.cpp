// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatchlibrary.h"

#include "cliexitcode.h"
#include "climessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

int CliBatchLibrary::run(const CliOptions &options, bool terminal)
{
    // Beside the program's own libraries, in the build tree and installed alike.
    QLibrary library(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/") + QLatin1String(kFileName)));
    const auto entry = reinterpret_cast<Entry>(library.resolve(kEntryName));
    if (!entry) {
        printMessage(QStringLiteral("cannot load %1: %2").arg(QLatin1String(kFileName), library.errorString()));
        return CliExitBadInput;
    }
    return entry(options, terminal);
}
