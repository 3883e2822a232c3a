// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/writetarget.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WriteTarget", text);
}

// As the kernel counts: more links in a row than this are a loop.
constexpr int kMaxLinks = 40;

// Works on the text alone: "a.pdf" gives ".", "/a.pdf" gives "/" and "/tmp/a.pdf" gives "/tmp".
QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray linkTarget(const QByteArray &link)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    // readlink() cuts a long target without saying so, so a full buffer counts as a failure. An
    // empty result means the target could not be read.
    if (length <= 0 || length >= buffer.size())
        return QByteArray();
    buffer.truncate(int(length));
    if (buffer.startsWith('/'))
        return buffer;
    // A relative target counts from the link's own folder, not the working directory: "/tmp/a"
    // leading to "b.pdf" gives "/tmp/b.pdf".
    const QByteArray folder = folderOf(link);
    return folder == "/" ? "/" + buffer : folder + '/' + buffer;
}

// Expects the mode of something that is not a link: what none of the tests matches comes out as a
// socket, so take() sorts links out first.
WriteTarget::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return WriteTarget::Kind::File;
    if (S_ISDIR(mode))
        return WriteTarget::Kind::Folder;
    if (S_ISCHR(mode))
        return WriteTarget::Kind::CharacterDevice;
    if (S_ISBLK(mode))
        return WriteTarget::Kind::BlockDevice;
    if (S_ISFIFO(mode))
        return WriteTarget::Kind::Fifo;
    return WriteTarget::Kind::Socket;
}

// A link in a sticky folder that anyone may write to (/tmp) is followed only when it is
// ours or the folder owner's: the kernel's rule against links planted for others.
bool mayFollow(const QByteArray &link, const struct stat &linkInfo)
{
    struct stat folder
    {};
    // When the folder cannot be examined, the link is not followed.
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    // Both bits are needed: a folder of mode 1777 is shared in this sense, one of mode 0755 or
    // 0777 is not.
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// Root may write anything, so for root only a file without any write bit says "keep off".
bool writeProtected(const QByteArray &path, mode_t mode)
{
    if ((mode & 0222) == 0)
        return true;
    // Asks for the effective user, as the write itself would be judged. Only EACCES counts, so
    // another failure, such as a read-only file system, is not reported as write protection.
    return ::geteuid() != 0 && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

} // namespace

// Follows the links one at a time instead of letting stat() do it, so that each can be checked by
// mayFollow() and the final name is known.
WriteTarget WriteTarget::inspect(const QString &path, Links links)
{
    WriteTarget target;
    target.m_path = path;
    target.m_links = links;
    QByteArray current = QFile::encodeName(path);
    // The first look is at the path itself, so 40 links may be followed and the file behind them
    // still be examined; a 41st link ends the loop as LinkLoop.
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        // Set before the look, so a link to a file that does not exist yet still resolves to that
        // file's name, with the kind left at Missing.
        target.m_resolved = current;
        struct stat info
        {};
        // Not there, or not to be looked at: the write itself says why it fails.
        if (::lstat(current.constData(), &info) != 0)
            return target;
        if (!S_ISLNK(info.st_mode) || links == Links::Replace) {
            target.take(info, current);
            return target;
        }
        if (!mayFollow(current, info)) {
            // The resolved path is the refused link itself here, and the mode, owner and times
            // keep their defaults.
            target.m_kind = Kind::ForeignLink;
            return target;
        }
        current = linkTarget(current);
        if (current.isEmpty())
            return target;
    }
    target.m_kind = Kind::LinkLoop;
    return target;
}

// Records all details from one lstat() result, so kind, identity and times belong together for a
// later unchangedIn().
void WriteTarget::take(const struct stat &info, const QByteArray &path)
{
    m_kind = S_ISLNK(info.st_mode) ? Kind::Link : kindOf(info.st_mode);
    m_mode = info.st_mode;
    m_owner = info.st_uid;
    m_group = info.st_gid;
    m_device = uint64_t(info.st_dev);
    m_inode = uint64_t(info.st_ino);
    m_size = int64_t(info.st_size);
    m_modified[0] = int64_t(info.st_mtim.tv_sec);
    m_modified[1] = int64_t(info.st_mtim.tv_nsec);
    m_changed[0] = int64_t(info.st_ctim.tv_sec);
    m_changed[1] = int64_t(info.st_ctim.tv_nsec);
    // Asked for regular files only; for a link about to be replaced, the permissions of the file
    // it names do not matter.
    m_writeProtected = m_kind == Kind::File && writeProtected(path, info.st_mode);
}

QString WriteTarget::resolvedPath() const
{
    return QFile::decodeName(m_resolved);
}

QString WriteTarget::linkNote() const
{
    // Compared in the file system's own encoding, as m_resolved is held. They differ only after a
    // link was followed.
    if (m_resolved == QFile::encodeName(m_path))
        return QString();
    return tr(" (the link leads to \"%1\")").arg(resolvedPath());
}

QString WriteTarget::refusal() const
{
    switch (m_kind) {
    case Kind::Missing:
    case Kind::File:
    case Kind::Link:
        return QString();
    case Kind::ForeignLink:
        return tr("it is a symbolic link that another user made in a shared folder, which is not followed%1")
            .arg(linkNote());
    case Kind::Folder:
        return tr("it is a folder, not a file%1").arg(linkNote());
    case Kind::CharacterDevice:
        return tr("it is a device (a character device), not a regular file%1").arg(linkNote());
    case Kind::BlockDevice:
        return tr("it is a device (a block device), not a regular file%1").arg(linkNote());
    case Kind::Fifo:
        return tr("it is a FIFO (a named pipe), not a regular file%1").arg(linkNote());
    case Kind::Socket:
        return tr("it is a socket, not a regular file%1").arg(linkNote());
    case Kind::LinkLoop:
    default:
        return tr("its symbolic links go round in a loop");
    }
}

QString WriteTarget::writeProtection() const
{
    if (!m_writeProtected)
        return QString();
    // The mask drops the file type bits, and the rest is written in octal with at least four
    // digits: 0100444 becomes "0444". Both texts go in through one arg() call, so a "%1" in the
    // link's path is not taken for a placeholder.
    return tr("it is write-protected (mode %1)%2")
        .arg(QStringLiteral("%1").arg(uint(m_mode & 07777), 4, 8, QLatin1Char('0')), linkNote());
}

bool WriteTarget::isFile(const QString &path) const
{
    // stat() follows links here, so a link or a second hard link to the file matches too. The
    // device is compared because inode numbers are unique only within one file system.
    struct stat info
    {};
    return m_kind == Kind::File && ::stat(QFile::encodeName(path).constData(), &info) == 0
           && uint64_t(info.st_dev) == m_device && uint64_t(info.st_ino) == m_inode;
}

bool WriteTarget::unchangedIn(const WriteTarget &now) const
{
    // The resolved name is compared too, so a link that now leads elsewhere counts as a change.
    if (m_resolved != now.m_resolved || m_kind != now.m_kind)
        return false;
    // With nothing there, no details were recorded that could be compared.
    if (m_kind == Kind::Missing)
        return true;
    // The change time also catches what size and modification time miss, such as a chmod or a
    // rewrite whose modification time was set back.
    return m_device == now.m_device && m_inode == now.m_inode && m_size == now.m_size
           && m_modified[0] == now.m_modified[0] && m_modified[1] == now.m_modified[1]
           && m_changed[0] == now.m_changed[0] && m_changed[1] == now.m_changed[1];
}
