// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatchlibrary.h"
#include "cliexitcode.h"
#include "climessage.h"
#include "clioptions.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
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

bool g_verbose = false;

// What Qt's picture readers pass on from libjpeg and libpng ("Corrupt JPEG data", "iCCP:
// known incorrect sRGB profile") is their detail of a file we report in our own words:
// shown only with --verbose.
void libraryMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (g_verbose || type == QtFatalMsg)
        printMessage(QStringLiteral("detail: ") + text);
}

} // namespace

int main(int argc, char *argv[])
{
    // Past a file size limit (ulimit -f) a write fails with EFBIG and is reported as a
    // failed write, the input left as it was; the signal's default would end the run
    // without a word.
    std::signal(SIGXFSZ, SIG_IGN);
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
    g_verbose = options.verbose;
    qInstallMessageHandler(libraryMessage);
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
