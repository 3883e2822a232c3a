// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Looks at files the way a hostile-file-system test needs: by bytes, names that are not
// UTF-8 included.
namespace FileProbe {

QByteArray bytes(const QString &path);
bool write(const QString &path, const QByteArray &bytes);
// Every name in `folder` as bytes, sorted, hidden ones included (QDir leaves out names
// that are not UTF-8).
QList<QByteArray> rawEntries(const QString &folder);
// What a save of `target` (a name in `folder`) killed by SIGKILL may leave beside it: the
// complete new file, named but not yet renamed over the target (SIGKILL cannot be held
// for those two system calls). Empty when there is none; else its path.
QString killedInTheRenameInstant(const QString &folder, const QString &target);
// Bytes free for an unprivileged writer in the file system of `folder`; -1 on failure.
qint64 freeBytes(const QString &folder);

} // namespace FileProbe
