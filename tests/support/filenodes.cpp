// SPDX-License-Identifier: GPL-3.0-or-later
#include "filenodes.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace FileNodes {

namespace {

// Makes a node of a named kind at a path, and names the kind found at one. make() picks the system
// call by kind, and a refusal by the system reaches *why through failed(), which reads errno;
// nothing that may change errno can come between the failing call and it. describe() asks for the
// node's type without opening it, so a fifo with no writer cannot block it.
bool failed(QString *why)
{
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool makeSocket(const QByteArray &path, QString *why)
{
    sockaddr_un address{};
    // An equal length is refused too, which leaves room for the closing zero: with Linux's
    // 108-byte sun_path the longest path is 107 bytes. The copy below leaves the zero out; the
    // zeroed address supplies it.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        *why = QStringLiteral("the path is too long for a socket");
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return failed(why);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // close() may overwrite errno, so the value from bind() is kept across it for failed().
    const int error = errno;
    ::close(fd);
    errno = error;
    return bound || failed(why);
}

} // namespace

bool make(const QString &kind, const QString &path, QString *why)
{
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(native.constData(), 0644) == 0 || failed(why);
    if (kind == QLatin1String("socket"))
        return makeSocket(native, why);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path) || failed(why);
    if (kind == QLatin1String("device"))
        return ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 || failed(why);
    *why = QStringLiteral("no such kind: %1").arg(kind);
    return false;
}

QString describe(const QString &path)
{
    struct stat info
    {};
    // A failure of any sort reads as missing, such as a parent folder that may not be searched.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("fifo");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("char %1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    if (S_ISBLK(info.st_mode))
        return QStringLiteral("block %1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
    return QStringLiteral("file");
}

} // namespace FileNodes
