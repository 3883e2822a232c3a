// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/writetarget.h"

#include <QFile>
#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;

// Writes a file that appears under its name only when it is complete. The bytes go to an
// unnamed file in the target's folder (O_TMPFILE), which a process killed halfway leaves
// nowhere; commit() names it beside the target and renames it over the target, never
// following a link planted there (with SIGTERM and the like held for those two calls).
// Where the file system has no unnamed files, a named temporary file beside the target
// takes its place.
//
// Only a regular file (or nothing) is replaced: a device, a FIFO, a socket or a folder is
// refused by open(). A target given as a symbolic link is written through: the file the
// link names gets the new version, the temporary file sits beside it, the link stays
// (files of the core's own are written with WriteTarget::Links::Replace: a link found
// there is replaced, never followed).
// The new file keeps the permissions (and, where allowed, the owner) of the one it
// replaces. A target that another program changes, replaces or creates between open()
// and commit() is left as that program made it: commit() refuses.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &target, WriteTarget::Links links = WriteTarget::Links::Follow);
    ~AtomicFileWriter(); // discards what was written unless committed

    // What the target was when the writer was made (a write-protected file is written
    // like any other: asking first is the caller's choice).
    const WriteTarget &target() const { return m_target; }

    bool open(QString *error);
    // Valid between open() and commit(); borrowed.
    QIODevice *device() const;
    // A path that reads what has been written so far (flushed first), valid until
    // commit(): for checking the file before it takes the target's name. Empty when the
    // bytes cannot be flushed.
    QString readBackPath();
    bool commit(QString *error);

private:
    bool openUnnamed();
    bool openNamed(QString *error);
    // Names the finished file beside the target and renames it over it, signals held.
    bool publishUnnamed(QString *error);
    bool renameOverTarget(QString *error);
    bool targetUnchanged(QString *error) const;
    void keepTargetOwnerAndMode(int fd) const;

    WriteTarget m_target;
    QByteArray m_sibling;               // the named file's path before the rename
    int m_fd = -1;                      // the unnamed file, owned
    QFile m_unnamed;                    // writes into m_fd
    std::unique_ptr<QSaveFile> m_named; // the fallback
};
