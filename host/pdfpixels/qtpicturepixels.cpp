// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfpixels/qtpicturepixels.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pictureorientation.h"
#include "pdfpixels/pdfpixelcodec.h"
#include "picture/pictureacceptance.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <cstring>

namespace {

// Turns picture files, raw rows and PDF image objects into QImages held behind Pixels handles,
// then measures, scales, flattens or encodes them for the core. The ways in build a QImage and
// pass it to wrap(), some through normalized() first for the size bound and a common format; the
// other methods get it back through imageOf(). A null image becomes a null handle and the reverse,
// so a failed decode travels through as null. The single instance holds no pictures: the Pixels
// carry all the data, and scaling or flattening returns a new handle.
bool anyTransparent(const QImage &image)
{
    // Opaque here means the full 16-bit alpha, 65535, so a pixel just below it already counts as
    // transparent.
    if (image.format() == QImage::Format_RGBA64) {
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgba64 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (!row[x].isOpaque())
                    return true;
            }
        }
        return false;
    }
    // From here rows are read as 32-bit QRgb, so the image must have 4 bytes a pixel with alpha in
    // the top byte, as ARGB32 has. A null image has no rows and gives false.
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// A reader over a file's bytes (shared, not copied) that applies no EXIF turn itself.
struct FileReader
{
    explicit FileReader(const QByteArray &file) : bytes(file), buffer(&bytes), reader(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        // Callers get the pixels as stored; decodeFile() reports the orientation separately, and a
        // turn made here as well would be applied twice.
        reader.setAutoTransform(false);
    }
    // Members are built in declaration order: the buffer points at bytes and the reader at the
    // buffer, so this order must stay.
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

// The library's entry: the core finds it by name once it has loaded the library.
extern "C" Q_DECL_EXPORT const PicturePixels *pdfbgPicturePixels()
{
    return &QtPicturePixels::instance();
}

QtPicturePixels::QtPicturePixels()
{
    // Qt's readers are used only here: the bound every program of ours sets at start-up is
    // set here too, for a program that decodes nothing until it loads this library.
    PictureAcceptance::setReaderAllocationLimit();
}

const QtPicturePixels &QtPicturePixels::instance()
{
    // Built on the first call, so the constructor has set the allocation limit before a caller can
    // reach a decoding method through the instance.
    static const QtPicturePixels pixels;
    return pixels;
}

Pixels QtPicturePixels::wrap(QImage image)
{
    if (image.isNull())
        return nullptr;
    auto pixels = std::make_shared<DecodedPixels>();
    pixels->image = std::move(image);
    return pixels;
}

QImage QtPicturePixels::imageOf(const Pixels &pixels)
{
    return pixels ? pixels->image : QImage();
}

QImage QtPicturePixels::normalized(const QImage &image)
{
    // The bound is checked before converting, so an oversized picture never costs a second
    // allocation here.
    if (image.isNull() || !BackgroundPicture::fits(image.width(), image.height()))
        return QImage();
    // 16 bits a channel are kept as they are, while twice the bytes fit the bound.
    const bool deep = (image.depth() == 64 || image.format() == QImage::Format_Grayscale16)
                      && BackgroundPicture::fits(int64_t(image.width()) * 2, image.height());
    // A deep picture whose doubled width does not fit is not refused: it falls back to 8 bits a
    // channel. A width of 5000 is tested as 10000, in 64 bits so that doubling cannot overflow.
    QImage copy = image.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (copy.isNull())
        return QImage();
    // convertToFormat() shares the data when the format already matches; detaching gives the
    // result pixels of its own.
    copy.detach();
    return copy;
}

QImage QtPicturePixels::upright(const QImage &stored, int orientation)
{
    // 1 means already upright, and numbers outside 1 to 8 are treated the same way.
    if (stored.isNull() || orientation <= 1 || orientation > 8)
        return stored;
    QTransform turn;
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        // Positive angles turn clockwise, as y points down. Mirroring and then turning by 270
        // moves pixel (x, y) to (y, x), a flip about the main diagonal; case 7 flips about the
        // other one. Cases 5 to 8 swap width and height: 40 by 30 becomes 30 by 40.
        turn.rotate(270);
        return stored.mirrored(true, false).transformed(turn);
    case 6:
        turn.rotate(90);
        return stored.transformed(turn);
    case 7:
        turn.rotate(90);
        return stored.mirrored(true, false).transformed(turn);
    default:
        turn.rotate(270);
        return stored.transformed(turn);
    }
}

Pixels QtPicturePixels::fromRows(int32_t width, int32_t height, const unsigned char *firstRow) const
{
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;
    // The source rows are packed top row first, 4 bytes a pixel, without padding: at width 3 a row
    // is 12 bytes and row 2 starts at byte 24. size_t keeps the offsets of large pictures from
    // overflowing an int.
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), firstRow + size_t(y) * rowBytes, rowBytes);
    return wrap(normalized(image));
}

Pixels QtPicturePixels::decodeFile(const QByteArray &file, int *orientation, HRESULT *status) const
{
    *status = E_INVALIDARG;
    FileReader source(file);
    QImageReader &reader = source.reader;
    const QSize announced = reader.size();
    // The header's size is tested before any pixel is decoded. A format that announces none goes
    // on, and normalized() tests the decoded size instead.
    if (announced.isValid() && !BackgroundPicture::fits(announced.width(), announced.height())) {
        *status = E_OUTOFMEMORY;
        return nullptr;
    }
    *orientation = PictureOrientation::fromTag(int(reader.transformation()) + 1);
    // A failed read leaves the status at E_INVALIDARG, while a picture that decodes but cannot be
    // normalized gives E_OUTOFMEMORY.
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;
    Pixels pixels = wrap(normalized(decoded));
    *status = pixels ? S_OK : E_OUTOFMEMORY;
    return pixels;
}

Pixels QtPicturePixels::fromImage(QPDFObjectHandle image) const
{
    return wrap(normalized(PdfPixelCodec::decode(image)));
}

Pixels QtPicturePixels::decodeImage(QPDFObjectHandle image) const
{
    // Unlike fromImage(), this skips normalized(), so neither the size bound nor the extra copy
    // applies.
    return wrap(PdfPixelCodec::decode(image));
}

Pixels QtPicturePixels::decodeFileAt(const QByteArray &file, const QSize &size) const
{
    FileReader source(file);
    QImageReader &reader = source.reader;
    // An invalid size means full size. A valid one is taken exactly, without keeping the aspect
    // ratio.
    if (size.isValid())
        reader.setScaledSize(size); // a JPEG decodes at a fraction of its size
    return wrap(reader.read().convertToFormat(QImage::Format_ARGB32));
}

Pixels QtPicturePixels::scaled(const Pixels &pixels, const QSize &size) const
{
    return wrap(imageOf(pixels).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Pixels QtPicturePixels::overWhite(const Pixels &pixels) const
{
    const QImage image = imageOf(pixels);
    QImage out(image.size(), QImage::Format_RGB32);
    // The white must be there before drawing, since the picture is blended over it: black at alpha
    // 128 comes out as a grey of about 127. RGB32 then keeps the result opaque.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return wrap(std::move(out));
}

QSize QtPicturePixels::size(const Pixels &pixels) const
{
    return imageOf(pixels).size();
}

bool QtPicturePixels::hasTransparency(const Pixels &pixels) const
{
    return anyTransparent(imageOf(pixels));
}

QPDFObjectHandle QtPicturePixels::encode(QPDF &pdf, const Pixels &pixels, bool withAlpha, int level) const
{
    return PdfPixelCodec::encode(pdf, imageOf(pixels), withAlpha, level);
}

int QtPicturePixels::inspect(const QByteArray &file) const
{
    return PictureAcceptance::inspect(file);
}
