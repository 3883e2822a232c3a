// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatchlibrary.h"

#include "cliexitcode.h"
#include "climessage.h"
#include "pdfbglayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

// Hands the parsed options to the batch by loading its library at run time and calling the C entry
// point it exports.
int CliBatchLibrary::run(const CliOptions &options, bool terminal)
{
    // Among the program's own libraries, in the build tree and installed alike.
    const QDir folder(
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(pdfbglayout::kLibraryFolder)));
    QLibrary library(QDir::cleanPath(folder.filePath(QLatin1String(kFileName))));
    // resolve() loads the library first if need be, so a missing file and a missing symbol both
    // give null here.
    const auto entry = reinterpret_cast<Entry>(library.resolve(kEntryName));
    if (!entry) {
        printMessage(QStringLiteral("cannot load %1: %2").arg(QLatin1String(kFileName), library.errorString()));
        return CliExitBadInput;
    }
    return entry(options, terminal);
}
