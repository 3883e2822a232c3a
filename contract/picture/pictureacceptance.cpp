// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureacceptance.h"

#include <QBuffer>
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
