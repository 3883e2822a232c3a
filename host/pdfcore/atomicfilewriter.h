// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <memory>

class QIODevice;
class QSaveFile;

// Writes a file that appears under its name only when it is complete. The bytes go to an
// unnamed file in the target's folder (O_TMPFILE), which a process killed halfway leaves
// nowhere; commit() names it beside the target and renames it over the target, never
// following a link planted there (with SIGTERM and the like held for those two calls). Where the file system has no unnamed files, a named
// temporary file beside the target takes its place.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &target);
    ~AtomicFileWriter(); // discards what was written unless committed

    bool open(QString *error);
    // Valid between open() and commit(); borrowed.
    QIODevice *device() const;
    bool commit(QString *error);

private:
    bool openUnnamed();
    bool openNamed(QString *error);
    bool renameOverTarget(const QString &from, QString *error);
    void keepTargetMode(int fd) const;

    QString m_target;
    QString m_sibling;                  // the named file's path before the rename
    int m_fd = -1;                      // the unnamed file, owned
    QFile m_unnamed;                    // writes into m_fd
    std::unique_ptr<QSaveFile> m_named; // the fallback
};
