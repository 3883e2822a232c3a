// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/atomicfilewriter.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &target)
    : m_target(target),
      m_sibling(target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate64(), 0, 16))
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
    return openUnnamed() || openNamed(error);
}

bool AtomicFileWriter::openUnnamed()
{
#ifdef O_TMPFILE
    const QString folder = QFileInfo(m_target).absolutePath();
    m_fd = ::open(nativePath(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    keepTargetMode(m_fd);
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
    m_named = std::make_unique<QSaveFile>(m_sibling);
    if (m_named->open(QIODevice::WriteOnly))
        return true;
    *error = m_named->errorString();
    return false;
}

QIODevice *AtomicFileWriter::device() const
{
    if (m_named)
        return m_named.get();
    return const_cast<QFile *>(&m_unnamed);
}

bool AtomicFileWriter::commit(QString *error)
{
    if (m_named) {
        if (!m_named->commit()) {
            *error = m_named->errorString();
            return false;
        }
        m_named.reset();
        return renameOverTarget(m_sibling, error);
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
    // The file gets a name only now, when all of it is there. Linux cannot link an
    // unnamed file over an existing name, so it is named beside the target and renamed
    // over it; the signals that end a program politely wait for those two calls. Only
    // SIGKILL, which nothing can hold, can still leave the named file in that instant.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    bool named =
        ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, nativePath(m_sibling).constData(), AT_SYMLINK_FOLLOW) == 0;
    if (!named)
        *error = systemError(errno);
    named = named && renameOverTarget(m_sibling, error);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return named;
}

bool AtomicFileWriter::renameOverTarget(const QString &from, QString *error)
{
    if (::rename(nativePath(from).constData(), nativePath(m_target).constData()) == 0)
        return true;
    *error = systemError(errno);
    ::unlink(nativePath(from).constData());
    return false;
}

// A file saved again keeps the permissions it had (a rename would otherwise give it ours).
void AtomicFileWriter::keepTargetMode(int fd) const
{
    struct stat existing
    {};
    if (::stat(nativePath(m_target).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
}
