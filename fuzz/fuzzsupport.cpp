// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt's warnings about damaged pictures or fonts are expected by the thousand;
    // fatal messages still end the run.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

namespace FuzzSupport {

void quietQt()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("PDFBG_FUZZ_VERBOSE"))
        qInstallMessageHandler(dropMessages);
}

QString scratchFolder()
{
    static QTemporaryDir *dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto *made = new QTemporaryDir(base + QStringLiteral("/pdfbg-fuzz-XXXXXX"));
        if (!made->isValid())
            fault(QStringLiteral("cannot make a scratch folder under %1").arg(base));
        return made;
    }();
    return dir->path();
}

bool wantsSeeds()
{
    return qEnvironmentVariableIsSet("PDFBG_FUZZ_SEEDS");
}

void writeSeed(const char *name, const QByteArray &bytes)
{
    if (!wantsSeeds())
        return;
    const QString folder = qEnvironmentVariable("PDFBG_FUZZ_SEEDS");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fault(QStringLiteral("cannot write the seed %1").arg(file.fileName()));
}

void fault(const QString &what)
{
    std::fprintf(stderr, "\n*** FAULT: %s\n", what.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

} // namespace FuzzSupport
