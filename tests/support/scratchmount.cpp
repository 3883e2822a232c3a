#include "scratchmount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Our own copy of the mount table, whose changes do not propagate back to the system's.
bool privateMountNamespace(QString *why)
{
    static QString failure = [] {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a scratch file system needs root");
        if (::unshare(CLONE_NEWNS) != 0)
            return systemError("unshare(CLONE_NEWNS)");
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
    if (::mount("pdfbg-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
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
    if (m_folder.isEmpty())
        return;
    ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    m_folder.clear();
}
