// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/atomicfilewriter.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AtomicFileWriter", text);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The signals that end a program politely wait while they are held.
class EndingSignalsHeld
{
public:
    EndingSignalsHeld()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            sigaddset(&ending, signal);
        pthread_sigmask(SIG_BLOCK, &ending, &m_before);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld &) = delete;
    EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;

private:
    sigset_t m_before;
};

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &target, WriteTarget::Links links)
    : m_target(WriteTarget::inspect(target, links)),
      m_sibling(m_target.nativeResolvedPath() + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                + ".new")
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    m_unnamed.close();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_named)
        m_named->cancelWriting();
}

bool AtomicFileWriter::open(QString *error)
{
    if (!m_target.canBeReplaced()) {
        *error = m_target.refusal() + tr("; nothing was written");
        return false;
    }
    return openUnnamed() || openNamed(error);
}

bool AtomicFileWriter::openUnnamed()
{
#ifdef O_TMPFILE
    m_fd = ::open(folderOf(m_target.nativeResolvedPath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    keepTargetOwnerAndMode(m_fd);
    // Unbuffered: a write that fails says why (a buffered QFile reports an unknown error).
    return m_unnamed.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
#else
    return false;
#endif
}

bool AtomicFileWriter::openNamed(QString *error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_named = std::make_unique<QSaveFile>(QFile::decodeName(m_sibling));
    if (m_named->open(QIODevice::WriteOnly)) {
        keepTargetOwnerAndMode(int(m_named->handle()));
        return true;
    }
    *error = m_named->errorString();
    return false;
}

QIODevice *AtomicFileWriter::device() const
{
    if (m_named)
        return m_named.get();
    return const_cast<QFile *>(&m_unnamed);
}

QString AtomicFileWriter::readBackPath()
{
    QFileDevice *file = m_named ? static_cast<QFileDevice *>(m_named.get()) : &m_unnamed;
    if (!file->flush())
        return QString();
    // The link to an open file opens it anew, for reading, though it was opened only to write.
    return QStringLiteral("/proc/self/fd/%1").arg(m_named ? int(m_named->handle()) : m_fd);
}

bool AtomicFileWriter::commit(QString *error)
{
    if (m_named) {
        if (!m_named->commit()) {
            *error = m_named->errorString();
            return false;
        }
        m_named.reset();
        EndingSignalsHeld held;
        return renameOverTarget(error);
    }
    if (!m_unnamed.flush()) {
        *error = m_unnamed.errorString();
        return false;
    }
    m_unnamed.close();
    if (::fsync(m_fd) != 0) {
        *error = systemError(errno);
        return false;
    }
    return publishUnnamed(error);
}

// The file gets a name only now, when all of it is there. Linux cannot link an unnamed
// file over an existing name, so it is named beside the target and renamed over it; the
// signals that end a program politely wait for those two calls. Only SIGKILL, which
// nothing can hold, can still leave the named file in that instant.
bool AtomicFileWriter::publishUnnamed(QString *error)
{
    EndingSignalsHeld held;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_sibling.constData(), AT_SYMLINK_FOLLOW) != 0) {
        *error = systemError(errno);
        return false;
    }
    return renameOverTarget(error);
}

// Looked at again last, so that a version another program wrote meanwhile is not lost.
bool AtomicFileWriter::renameOverTarget(QString *error)
{
    if (targetUnchanged(error)) {
        if (::rename(m_sibling.constData(), m_target.nativeResolvedPath().constData()) == 0)
            return true;
        *error = systemError(errno);
    }
    ::unlink(m_sibling.constData());
    return false;
}

bool AtomicFileWriter::targetUnchanged(QString *error) const
{
    const WriteTarget now = m_target.now();
    if (m_target.unchangedIn(now))
        return true;
    *error = now.canBeReplaced()
                 ? tr("another program changed it while the new version was written; nothing was replaced")
                 : now.refusal() + tr("; nothing was written");
    return false;
}

// A file saved again keeps its permissions and owner (a rename would otherwise give it
// ours); the owner only where we may give it away, which root may.
void AtomicFileWriter::keepTargetOwnerAndMode(int fd) const
{
    if (m_target.kind() != WriteTarget::Kind::File)
        return;
    if (m_target.owner() != ::geteuid() || m_target.group() != ::getegid())
        (void)::fchown(fd, m_target.owner(), m_target.group());
    ::fchmod(fd, m_target.mode() & 07777);
}
