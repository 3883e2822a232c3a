// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Things in a folder that are not regular files, made at test time, for tests that a
// save must not replace them.
namespace FileNodes {

// Makes at `path` a "fifo", a "socket" (bound, then closed: the name stays), a "folder"
// or a "device" (a character device with the numbers of /dev/null, which needs root).
// False with *why when it cannot.
bool make(const QString &kind, const QString &path, QString *why);
// What is at `path`, links not followed: "fifo", "socket", "folder", "char 1:3",
// "block 8:0", "file", "link", or "missing".
QString describe(const QString &path);

} // namespace FileNodes
