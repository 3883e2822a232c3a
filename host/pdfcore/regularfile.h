// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a path names a file that can be read to its end: a named pipe would block for
// ever, a device (/dev/zero) never ends, a folder is no file. Asked before a file is
// opened for reading, so such a path is refused without a read.
namespace RegularFile {

// True for a regular file (or a link to one); else false, with *why (when given) saying
// what the path is, translated, as a clause of a message ("it is a named pipe, not a
// file"). A path that does not exist is left to the open that follows, which says so
// in its own words.
bool check(const QString &path, QString *why);

} // namespace RegularFile
