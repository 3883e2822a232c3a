// SPDX-License-Identifier: GPL-3.0-or-later
#include "recentfiles.h"

#include "runtime/kcmc.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// Keeps the recent documents as one string list in an INI file; each change reads the stored list
// afresh, edits that copy and writes it back whole, so the object itself holds no state.
const QString kGroup = QStringLiteral("Recent");
const QString kKey = QStringLiteral("Files");
} // namespace

QString RecentFiles::storePath()
{
    return QFileInfo(kcmc::configFile()).dir().filePath(QStringLiteral("recent.ini"));
}

QStringList RecentFiles::files() const
{
    QSettings settings(storePath(), QSettings::IniFormat);
    QStringList files = settings.value(kGroup + QLatin1Char('/') + kKey).toStringList();
    // An empty string compares equal to a null QString, so empty entries go too, before the cut to
    // kMaxFiles.
    files.removeAll(QString());
    return files.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // Adding B to A, B, C therefore gives B, A, C.
    list.removeAll(absolute);
    list.prepend(absolute);
    write(list.mid(0, kMaxFiles));
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    if (list.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        write(list);
}

void RecentFiles::clear()
{
    write(QStringList());
}

void RecentFiles::write(const QStringList &files)
{
    QSettings settings(storePath(), QSettings::IniFormat);
    settings.setValue(kGroup + QLatin1Char('/') + kKey, files);
}
