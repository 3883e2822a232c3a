// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileprobe.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/statvfs.h>

namespace FileProbe {

// Reads, writes and lists files for tests, with names turned into the bytes the file system holds.
// An empty result of bytes() means an empty file or one that could not be opened.
// killedInTheRenameInstant() judges a folder by its whole content, as rawEntries() lists it.
QByteArray bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QList<QByteArray> rawEntries(const QString &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    }
    // readdir() promises no order, so sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

QString killedInTheRenameInstant(const QString &folder, const QString &target)
{
    const QList<QByteArray> names = rawEntries(folder);
    // Just the target and one other name will do; a third entry gives an empty result.
    if (names.size() != 2 || !names.contains(QFile::encodeName(target)))
        return QString();
    const QString other = QFile::decodeName(names[0] == QFile::encodeName(target) ? names[1] : names[0]);
    // For the target a.pdf, a.pdf.x1.new matches, while b.pdf.new does not.
    const bool sibling = other.startsWith(target + QLatin1Char('.')) && other.endsWith(QLatin1String(".new"));
    return sibling ? folder + QLatin1Char('/') + other : QString();
}

qint64 freeBytes(const QString &folder)
{
    struct statvfs info
    {};
    // f_bavail counts units of f_frsize bytes: 1000 units of 4096 are 4096000 bytes.
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 ? qint64(info.f_bavail) * info.f_frsize : -1;
}

} // namespace FileProbe
