// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sys/types.h>

// What stands at a path that a save is to replace. A save renames a complete new file
// over its target, which is right for a regular file and destroys anything else: a
// device node, a FIFO or a socket would be gone, a folder cannot be replaced. Symbolic
// links are followed to the file they name, so that a save writes through a link (the
// link stays, the file it names gets the new version, beside it the temporary file),
// except a link that another user made in a shared sticky folder such as /tmp (the rule
// of the kernel's protected_symlinks): that one may be a trap, and is refused.
class WriteTarget
{
public:
    enum class Kind { Missing, File, Folder, CharacterDevice, BlockDevice, Fifo, Socket, LinkLoop, ForeignLink, Link };
    enum class Links {
        Follow, // a target the user named
        Replace // a file of our own: a link found there is replaced, never followed (Kind::Link)
    };

    // Looks at `path` now; lstat() all the way, so nothing is opened.
    static WriteTarget inspect(const QString &path, Links links = Links::Follow);

    // The same path looked at again, the same way.
    WriteTarget now() const { return inspect(m_path, m_links); }

    QString path() const { return m_path; }
    // The file the links name, or `path` itself when it is no link; may not exist.
    QString resolvedPath() const;
    QByteArray nativeResolvedPath() const { return m_resolved; }
    Kind kind() const { return m_kind; }
    // Nothing there yet, or a regular file: a renamed file takes its place safely.
    bool canBeReplaced() const { return m_kind == Kind::Missing || m_kind == Kind::File || m_kind == Kind::Link; }
    // Why it cannot be replaced ("it is a FIFO (named pipe), not a regular file"); empty
    // when it can.
    QString refusal() const;
    // A regular file whose permissions say it is not to be written: none of its write
    // bits for the caller (for root, none at all). A save could still rename over it.
    bool isWriteProtected() const { return m_writeProtected; }
    // "it is write-protected (mode 0444)"; empty when it is not.
    QString writeProtection() const;
    // Whether `path` names the very file this target resolves to (the same inode).
    bool isFile(const QString &path) const;
    // Whether `now` is the same target, unchanged: the same file with the same size and
    // times, or still nothing.
    bool unchangedIn(const WriteTarget &now) const;

    mode_t mode() const { return m_mode; }
    uid_t owner() const { return m_owner; }
    gid_t group() const { return m_group; }

private:
    void take(const struct stat &info, const QByteArray &path);
    QString linkNote() const;

    QString m_path;
    Links m_links = Links::Follow;
    QByteArray m_resolved;
    Kind m_kind = Kind::Missing;
    bool m_writeProtected = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_size = 0;
    int64_t m_modified[2] = {0, 0}; // seconds, nanoseconds
    int64_t m_changed[2] = {0, 0};
};
