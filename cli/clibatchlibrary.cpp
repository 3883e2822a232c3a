// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatchlibrary.h"

#include "cliexitcode.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

int CliBatchLibrary::run(const CliOptions &options, bool terminal)
{
    // Beside the program's own libraries, in the build tree and installed alike.
    QLibrary library(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/") + QLatin1String(kFileName)));
    const auto entry = reinterpret_cast<Entry>(library.resolve(kEntryName));
    if (!entry) {
        std::fprintf(stderr, "pdfbackground: cannot load %s: %s\n", kFileName,
                     library.errorString().toLocal8Bit().constData());
        return CliExitBadInput;
    }
    return entry(options, terminal);
}
