// SPDX-License-Identifier: GPL-3.0-or-later
#include "cliinputlock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file renamed over the input between our open and our lock is locked in its turn;
// one that keeps being replaced is refused after these tries.
constexpr int kTries = 8;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

CliInputLock::~CliInputLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CliInputLock::lock(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Non-blocking: a FIFO must not hang the open.
        const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return true;
        struct stat opened
        {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(fd);
            if (why != EWOULDBLOCK)
                return true; // a file system without locks: the change checks still guard it
            *error = QStringLiteral("\"%1\" is being changed by another run (it holds the file's lock); "
                                    "nothing was written, try again when that run is done")
                         .arg(path);
            return false;
        }
        struct stat named
        {};
        if (::stat(native.constData(), &named) == 0 && sameFile(opened, named)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    *error = QStringLiteral("\"%1\" keeps being replaced by another program; nothing was written").arg(path);
    return false;
}

bool CliInputLock::holdsFileAt(const QString &path) const
{
    if (m_fd < 0)
        return true;
    struct stat locked
    {};
    struct stat named
    {};
    return ::fstat(m_fd, &locked) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && sameFile(locked, named);
}
