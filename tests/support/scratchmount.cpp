// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratchmount.h"

#include "fileprobe.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Mounts a small tmpfs over a folder inside a private mount namespace and detaches it again.
// mount() secures the namespace first and remembers the folder only on success; makeReadOnly() and
// unmount() act on that folder. holdOnly() runs the steps for a test and writes the file before
// the remount, since nothing can be written afterwards.
const qint64 kRefusingBytes = 64 * 1024;

// Call it directly after the failed call, as later calls may overwrite errno.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Our own copy of the mount table, whose changes do not propagate back to the system's.
bool privateMountNamespace(QString *why)
{
    // Initialised once per process: later calls get the first outcome, a failure included, and do
    // not unshare again.
    static QString failure = [] {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a scratch file system needs root");
        if (::unshare(CLONE_NEWNS) != 0)
            return systemError("unshare(CLONE_NEWNS)");
        // The copied mounts can still share propagation with the original ones; without this step
        // the tmpfs could appear outside the namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return systemError("making the mounts private");
        return QString();
    }();
    *why = failure;
    return failure.isEmpty();
}

} // namespace

ScratchMount::~ScratchMount()
{
    unmount();
}

bool ScratchMount::mount(const QString &folder, qint64 bytes, QString *why)
{
    if (!privateMountNamespace(why))
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("pdfbg-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        *why = systemError("mounting a tmpfs");
        return false;
    }
    m_folder = folder;
    return true;
}

bool ScratchMount::makeReadOnly(QString *why)
{
    if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        return true;
    *why = systemError("remounting read-only");
    return false;
}

void ScratchMount::unmount()
{
    // Nothing is mounted, so the destructor may follow an explicit unmount(). MNT_DETACH below
    // lets the unmount succeed even while files there are open.
    if (m_folder.isEmpty())
        return;
    ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    m_folder.clear();
}

void ScratchMount::addRefusalRows()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk fills") << false << QStringLiteral("No space left on device");
    QTest::newRow("read-only folder") << true << QStringLiteral("Read-only file system");
}

bool ScratchMount::holdOnly(const QString &folder, const QString &file, const QByteArray &contents, bool readOnly)
{
    // The functions behind the QTest macros are called directly because QVERIFY and QSKIP contain
    // a plain `return;`, which does not compile in a function returning bool.
    if (!QTest::qVerify(QDir().mkpath(folder), "QDir().mkpath(folder)", "", __FILE__, __LINE__))
        return false;
    QString why;
    if (!mount(folder, kRefusingBytes, &why)) {
        QTest::qSkip(qPrintable(QStringLiteral("no scratch file system (%1)").arg(why)), __FILE__, __LINE__);
        return false;
    }
    const QString path = QDir(folder).filePath(file);
    if (!QTest::qVerify(FileProbe::write(path, contents), "FileProbe::write(path, contents)", qPrintable(path),
                        __FILE__, __LINE__))
        return false;
    return !readOnly || QTest::qVerify(makeReadOnly(&why), "makeReadOnly(&why)", qPrintable(why), __FILE__, __LINE__);
}
