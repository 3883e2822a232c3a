// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturefile.h"

#include <QFile>
#include <QFileInfo>

bool PictureFile::isFileTooLarge(qint64 bytes)
{
    const double mebibytes = double(bytes) * (1.0 / 1024) * (1.0 / 1024);
    return float(mebibytes) > 20.0f;
}

bool PictureFile::needsTooMuchMemory(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height()) * 4 > kMaxPixelBytes;
}

PictureFile::Verdict PictureFile::readFile(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    const QFileInfo info(path);
    if (isFileTooLarge(info.size()))
        return FileTooLarge;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Unreadable;
    *bytes = file.read(kFileReadLimit);
    // read() reserves the whole limit; the bytes live as long as the picture does (the
    // core shares them), so the 20 MiB a small file did not fill go back now.
    bytes->squeeze();
    // The file may have grown since it was measured.
    if (isFileTooLarge(bytes->size())) {
        bytes->clear();
        return FileTooLarge;
    }
    return Accepted;
}
