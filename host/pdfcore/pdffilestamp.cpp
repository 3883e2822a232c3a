// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdffilestamp.h"

#include <QFile>

#include <sys/stat.h>

// Takes a file's stamp from a single stat call and compares stamps field by field. A path that is
// empty or cannot be queried gives the default stamp, not valid and all zeros. Symbolic links are
// followed, so the stamp is the target's.
PdfFileStamp PdfFileStamp::of(const QString &path)
{
    PdfFileStamp stamp;
    struct stat info
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.m_valid = true;
    stamp.m_device = uint64_t(info.st_dev);
    stamp.m_inode = uint64_t(info.st_ino);
    stamp.m_size = int64_t(info.st_size);
    stamp.m_modifiedSeconds = int64_t(info.st_mtim.tv_sec);
    stamp.m_modifiedNanoseconds = int64_t(info.st_mtim.tv_nsec);
    return stamp;
}

bool PdfFileStamp::operator==(const PdfFileStamp &other) const
{
    // Two invalid stamps are equal, as both keep their defaults.
    return m_valid == other.m_valid && m_device == other.m_device && m_inode == other.m_inode && m_size == other.m_size
           && m_modifiedSeconds == other.m_modifiedSeconds && m_modifiedNanoseconds == other.m_modifiedNanoseconds;
}
