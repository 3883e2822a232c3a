// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picturefixtures.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QtEndian>
#include <QVector>

#include <vector>

#ifdef PDFBG_HAVE_LIBJPEG
#include <cstdio>
#include <jpeglib.h>
#endif

namespace PictureFixtures {

namespace {

// Makes sample pictures as encoded bytes, each in a format or variant that a picture reader may
// treat differently. Qt encodes the ordinary ones through encoded(); a bilevel PNG, a GIF and an
// Exif segment are put together byte by byte, and the CMYK JPEG comes from libjpeg when it is
// built in. An empty array stands for a picture that could not be made. The function at the end
// gathers one picture of most kinds from a common two-colour image.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    char length[4];
    // The length counts the data alone, without type and checksum, so IEND has length 0.
    qToBigEndian<quint32>(quint32(data.size()), length);
    chunk.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    chunk.append(body);
    // CRC-32 of type and data, as PNG has it.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : body) {
        crc ^= quint8(byte);
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    char sum[4];
    qToBigEndian<quint32>(crc ^ 0xFFFFFFFFu, sum);
    chunk.append(sum, 4);
    return chunk;
}

} // namespace

// Builds the file without a QImage, so a very large picture costs about one bit per pixel here and
// compresses to very little. The byte count of all rows has to fit in an int.
QByteArray bilevelPng(const QSize &size)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    // One filter byte, then the pixels packed eight to a byte and rounded up: a width of 10 needs
    // 1 + 2 = 3 bytes.
    const int rowBytes = 1 + (size.width() + 7) / 8;
    const QByteArray raw(rowBytes * size.height(), '\0'); // filter 0, black pixels
    const QByteArray zlib = qCompress(raw, 9).mid(4);     // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
           + pngChunk("IEND", QByteArray());
}

// The height is halved rounding down, so of 5 rows the top 2 are red and the other 3 blue. Unequal
// top and bottom make a flipped or rotated result visible.
QImage halves(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format, quality) ? bytes : QByteArray();
}

// The 64-bit format makes Qt's PNG writer use 16 bits per channel.
QByteArray png16(const QSize &size)
{
    return encoded(halves(size).convertToFormat(QImage::Format_RGBA64), "PNG");
}

QByteArray palettedPngWithTransparency(const QSize &size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255)});
    for (int y = 0; y < size.height(); ++y) {
        // On an indexed image setPixel takes a table index, not a colour. For a width of 5,
        // columns 0 and 1 are transparent and 2 to 4 red.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, x < size.width() / 2 ? 0 : 1);
    }
    return encoded(image, "PNG");
}

namespace {

class BitWriter
{
public:
    // Packs codes from the lowest bit up, as GIF wants. Putting 256 and then 1, nine bits each,
    // gives the bytes 00 and 03 with two bits left over. At most seven bits wait between calls, so
    // a nine-bit code always fits in the accumulator.
    void put(int code, int bits)
    {
        m_acc |= uint32_t(code) << m_bits;
        m_bits += bits;
        while (m_bits >= 8) {
            bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // Pads the last partial byte with zero bits; without this call the end of the final code would
    // be lost.
    void flush()
    {
        if (m_bits > 0)
            bytes.append(char(m_acc & 0xFF));
        m_acc = 0;
        m_bits = 0;
    }
    QByteArray bytes;

private:
    uint32_t m_acc = 0;
    int m_bits = 0;
};

void le16(QByteArray *out, int value)
{
    out->append(char(value & 0xFF));
    out->append(char((value >> 8) & 0xFF));
}

} // namespace

// Writes each pixel as a literal code, so the result is valid but larger than a compressed GIF.
// Returns an empty array at the 257th distinct colour. Sides must fit in 16 bits.
QByteArray gif(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QVector<QRgb> palette;
    QHash<QRgb, int> index;
    int transparent = -1;
    QVector<int> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = image.pixel(x, y);
            // GIF has no partial transparency, so pixels under half alpha all become one
            // transparent entry. An opaque colour can never equal 0, because its alpha bits are
            // set.
            if (qAlpha(c) < 128)
                c = 0;
            if (!index.contains(c)) {
                if (palette.size() == 256)
                    return QByteArray();
                index.insert(c, palette.size());
                if (c == 0)
                    transparent = palette.size();
                palette.append(c);
            }
            pixels.append(index.value(c));
        }
    }
    QByteArray out("GIF89a");
    le16(&out, image.width());
    le16(&out, image.height());
    out.append(char(0xF7)); // a global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    // This extension has to come before the image it applies to. The explicit length is needed
    // because the literal contains zero bytes.
    if (transparent >= 0)
        out.append("\x21\xF9\x04\x01\x00\x00", 6).append(char(transparent)).append(char(0));
    out.append(char(0x2C));
    le16(&out, 0);
    le16(&out, 0);
    le16(&out, image.width());
    le16(&out, image.height());
    out.append(char(0));
    // Codes of nine bits only: a clear code before the table would need a tenth bit.
    out.append(char(8));
    BitWriter bits;
    // With eight-bit pixels, 256 is the clear code and 257 the end code, so the decoder's own
    // entries start at 258.
    bits.put(256, 9);
    int sinceClear = 0;
    for (int p : pixels) {
        bits.put(p, 9);
        // The first code after a clear adds no entry, so 254 codes fill 258 to 510, still within
        // nine bits. The clear then empties the table.
        if (++sinceClear == 254) {
            bits.put(256, 9);
            sinceClear = 0;
        }
    }
    bits.put(257, 9);
    bits.flush();
    // A block's length must fit in one byte: 600 bytes become blocks of 255, 255 and 90. The zero
    // byte after the loop ends the list.
    for (int at = 0; at < bits.bytes.size(); at += 255) {
        const QByteArray block = bits.bytes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

QByteArray cmykJpeg(const QImage &source)
{
#ifdef PDFBG_HAVE_LIBJPEG
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created. The standard one ends
    // the process on a fatal error, so no failure is returned from here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *memory = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &memory, &length);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(image.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            // Inverted as the Adobe marker says (255 is no ink); no black ink at all.
            row[size_t(x) * 4 + 0] = uchar(qRed(line[x]));
            row[size_t(x) * 4 + 1] = uchar(qGreen(line[x]));
            row[size_t(x) * 4 + 2] = uchar(qBlue(line[x]));
            row[size_t(x) * 4 + 3] = 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // The buffer and its length are final only after this call. libjpeg leaves the memory to the
    // caller, hence the copy and the free.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(memory), int(length));
    free(memory);
    return bytes;
#else
    Q_UNUSED(source);
    return QByteArray();
#endif
}

// Puts the segment right after the two-byte start marker, before all others. Input that is not a
// JPEG, such as an empty failed encoding, gives an empty array.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return QByteArray();
    // Exif header, then a big-endian TIFF header and one IFD with the Orientation tag.
    QByteArray payload("Exif\0\0", 6);
    payload.append("MM\x00\x2A\x00\x00\x00\x08", 8);
    payload.append("\x00\x01", 2);
    payload.append("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
    // A 16-bit value sits at the front of its four-byte field, so orientation 6 is written as 00
    // 06 00 00.
    payload.append(char(0)).append(char(orientation)).append("\x00\x00", 2);
    payload.append("\x00\x00\x00\x00", 4);
    QByteArray segment("\xFF\xE1", 2);
    // The length includes its own two bytes but not the marker: 32 bytes of payload give 34.
    const int length = payload.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Entries can have empty bytes, for instance cmyk.jpg without libjpeg, so callers should check
// before use. `size` must be at least 1 x 1.
QList<Picture> all(const QSize &size)
{
    const QImage picture = halves(size);
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    // One partly transparent pixel is enough to make the image need an alpha channel.
    translucent.setPixel(0, 0, qRgba(10, 20, 30, 40));
    return {{QStringLiteral("halves.png"), encoded(picture, "PNG")},
            {QStringLiteral("translucent.png"), encoded(translucent, "PNG")},
            {QStringLiteral("sixteen-bit.png"), png16(size)},
            {QStringLiteral("paletted.png"), palettedPngWithTransparency(size)},
            {QStringLiteral("halves.jpg"), encoded(picture, "JPEG", 95)},
            {QStringLiteral("cmyk.jpg"), cmykJpeg(picture)},
            {QStringLiteral("exif-rotated.jpg"), withExifOrientation(encoded(picture, "JPEG", 95), 6)},
            {QStringLiteral("halves.gif"), gif(picture)},
            {QStringLiteral("halves.bmp"), encoded(picture, "BMP")}};
}

} // namespace PictureFixtures
