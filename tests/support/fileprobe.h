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
// Bytes free for an unprivileged writer in the file system of `folder`; -1 on failure.
qint64 freeBytes(const QString &folder);

} // namespace FileProbe
