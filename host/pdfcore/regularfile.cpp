// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/regularfile.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace RegularFile {

bool check(const QString &path, QString *why)
{
    struct stat info
    {};
    // stat() follows links, so a link to a pipe is judged as the pipe. A failure for another
    // reason than a missing file, such as a folder that may not be searched, also passes here and
    // is left to the open.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    QString what;
    if (S_ISREG(info.st_mode))
        return true;
    if (S_ISDIR(info.st_mode))
        what = QCoreApplication::translate("RegularFile", "it is a folder, not a file");
    else if (S_ISFIFO(info.st_mode))
        what = QCoreApplication::translate("RegularFile", "it is a named pipe, not a file");
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        what = QCoreApplication::translate("RegularFile", "it is a device, not a file");
    else if (S_ISSOCK(info.st_mode))
        what = QCoreApplication::translate("RegularFile", "it is a socket, not a file");
    else
        what = QCoreApplication::translate("RegularFile", "it is not a regular file");
    // Written only on refusal; on success the caller's string keeps what it held.
    if (why)
        *why = what;
    return false;
}

} // namespace RegularFile
