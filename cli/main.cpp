#include "cliexitcode.h"
#include "clioptions.h"
#include "cliprogressbar.h"
#include "clirunner.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdfbackground"));

    CliOptions options;
    QString error;
    if (!options.parse(app.arguments().mid(1), &error)) {
        CliRunner::printMessage(error);
        CliRunner::printMessage(QStringLiteral("try \"pdfbackground --help\""));
        return CliExitUsage;
    }
    if (options.command == CliOptions::Command::Help) {
        std::fputs(CliOptions::helpText().toUtf8().constData(), stdout);
        return CliExitDone;
    }
    return CliRunner(options, CliProgressBar::stderrIsTerminal()).run();
}
