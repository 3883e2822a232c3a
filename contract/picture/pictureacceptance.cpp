// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureacceptance.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// A reader over bytes in memory that tells the format from the content, never a name.
struct BytesReader
{
    explicit BytesReader(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
    }
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

void PictureAcceptance::setReaderAllocationLimit()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QImageReader::setAllocationLimit(int(kReaderAllocationLimit / (1024 * 1024)));
#endif
}

bool PictureAcceptance::isFileTooLarge(qint64 bytes)
{
    const double mebibytes = double(bytes) * (1.0 / 1024) * (1.0 / 1024);
    return float(mebibytes) > 20.0f;
}

bool PictureAcceptance::needsTooMuchMemory(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height()) * 4 > kMaxPixelBytes;
}

PictureAcceptance::Verdict PictureAcceptance::readFile(const QString &path, QByteArray *bytes)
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

PictureAcceptance::Verdict PictureAcceptance::inspect(const QByteArray &bytes, QSize *shownSize)
{
    BytesReader source(bytes);
    QImageReader &reader = source.reader;
    const QSize declared = reader.size();
    if (!reader.canRead() || !declared.isValid() || declared.isEmpty())
        return NotAPicture;
    if (needsTooMuchMemory(declared))
        return TooManyPixels;
    if (shownSize)
        *shownSize =
            reader.transformation() & QImageIOHandler::TransformationRotate90 ? declared.transposed() : declared;
    return Accepted;
}

PictureAcceptance::Verdict PictureAcceptance::decode(const QByteArray &bytes, QImage *image)
{
    *image = QImage();
    BytesReader source(bytes);
    QImageReader &reader = source.reader;
    // A small file can hold a huge picture: the size in its header is checked first, so
    // that a picture the core would refuse is never decoded.
    const QSize declared = reader.size();
    if (declared.isValid() && needsTooMuchMemory(declared))
        return TooManyPixels;
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return NotAPicture;
    if (needsTooMuchMemory(decoded.size()))
        return TooManyPixels;
    *image = std::move(decoded);
    return Accepted;
}
