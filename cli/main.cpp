// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatchlibrary.h"
#include "cliexitcode.h"
#include "climessage.h"
#include "clioptions.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <unistd.h>

namespace {

// Qt reads bytes that are not text in the system's encoding as U+FFFD, so such a file
// name would name another file: we would read the wrong one or write beside the one meant.
QString argumentNotText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString read = QFile::decodeName(raw);
        if (QFile::encodeName(read) != raw)
            return QStringLiteral("\"%1\" is not valid text in this system's encoding; rename the file").arg(read);
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdfbackground"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PDFBG_VERSION));

    CliOptions options;
    QString error = argumentNotText(argc, argv);
    if (!error.isEmpty() || !options.parse(app.arguments().mid(1), &error)) {
        printMessage(error);
        printMessage(QStringLiteral("try \"pdfbackground --help\""));
        return CliExitUsage;
    }
    if (options.command == CliOptions::Command::Help) {
        std::fputs(CliOptions::helpText().toUtf8().constData(), stdout);
        return CliExitDone;
    }
    if (options.command == CliOptions::Command::Version) {
        std::printf("pdfbackground %s\n", PDFBG_VERSION);
        return CliExitDone;
    }
    return CliBatchLibrary::run(options, isatty(fileno(stderr)) == 1);
}
