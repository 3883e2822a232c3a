// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The documents opened last, newest first, for File > Open Recent. Kept in "recent.ini"
// beside the host configuration file, so that a test's private configuration keeps a
// private list too. Read and written on every change: two editors share one list.
class RecentFiles
{
public:
    static constexpr int kMaxFiles = 8;

    QStringList files() const;
    // Puts `path` first (absolute, once), dropping the oldest beyond kMaxFiles.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();

    static QString storePath();

private:
    void write(const QStringList &files);
};
