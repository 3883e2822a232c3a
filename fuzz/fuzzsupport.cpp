// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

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

const QLatin1String kScratchPrefix("pdfbg-fuzz-");

// The scratch folders of programs that have ended (a fault ends one by abort, which
// leaves its folder behind), found by the process number in their names.
void removeFoldersOfEndedRuns(const QString &base)
{
    const QStringList folders =
        QDir(base).entryList({kScratchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        const QString path = QDir(base).filePath(name);
        bool number = false;
        const pid_t pid = pid_t(name.mid(kScratchPrefix.size()).toInt(&number));
        // A folder of an older program (named at random) goes once it has not been
        // written for an hour: a live one writes its input at every run.
        const bool ended = number ? pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH
                                  : QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        if (ended)
            QDir(path).removeRecursively();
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
    // Never destroyed: the exit handler below runs after static objects are gone.
    static const QString *const path = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        removeFoldersOfEndedRuns(base);
        // Named by the process, so that a later run knows whether it is still in use.
        const QString made = QDir(base).filePath(QStringLiteral("%1%2").arg(kScratchPrefix).arg(::getpid()));
        QDir(made).removeRecursively();
        if (!QDir().mkpath(made))
            fault(QStringLiteral("cannot make a scratch folder under %1").arg(base));
        // libFuzzer's fork mode starts a process per job and ends it with exit(): the
        // folder goes with it. One that ends by a fault is swept by the next run.
        std::atexit([] { QDir(scratchFolder()).removeRecursively(); });
        return new QString(made);
    }();
    return *path;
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

namespace {

qint64 residentNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

qint64 peakSoFar()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

void MemoryBound::begin()
{
    m_residentBefore = residentNow();
    m_peakBefore = peakSoFar();
}

void MemoryBound::end(size_t inputSize) const
{
    // The peak only tells of this input when it rose during it.
    const qint64 peak = peakSoFar();
    const qint64 allowed = m_base + m_perByte * qint64(inputSize);
    if (m_residentBefore >= 0 && peak > m_peakBefore && peak - m_residentBefore > allowed)
        fault(QStringLiteral("an input of %1 bytes took %2 MiB of memory, more than %3 MiB")
                  .arg(inputSize)
                  .arg((peak - m_residentBefore) >> 20)
                  .arg(allowed >> 20));
}

} // namespace FuzzSupport
