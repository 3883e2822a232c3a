// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pngchunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads a PNG file chunk by chunk, keeping its compressed image data as stored, and accepts it
// only when the whole file holds together. read() checks each chunk's bounds and CRC up to IEND,
// and the header must come first because the later checks rest on its fields. At IEND,
// imageDataComplete() inflates the joined data into a scratch buffer to compare its length and
// filter bytes with the rows the header promises. The caller's object is assigned only after that,
// so a failed read leaves it unchanged.
const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores its integers with the high byte first. Each byte is widened before the shift, so a
// top byte of 0x80 or more does not reach a sign bit.
uint32_t be32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

} // namespace

bool PngChunks::read(const QByteArray &file, PngChunks *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(file.constData());
    const qint64 size = file.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return false;
    PngChunks png;
    bool haveHeader = false;
    qint64 at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. The sum below is
    // made in 64 bits, so a huge length cannot wrap past the size check.
    while (at + 12 <= size) {
        const uint32_t length = be32(p + at);
        if (length > uint32_t(0x7FFFFFFF) || at + 12 + qint64(length) > size)
            return false;
        const unsigned char *type = p + at + 4;
        const unsigned char *data = p + at + 8;
        // The CRC covers the type and the data but not the length field, hence the start at type
        // and the 4 added bytes.
        if (be32(data + length) != uint32_t(crc32(0, type, length + 4)))
            return false;
        if (!haveHeader && std::memcmp(type, "IHDR", 4) != 0)
            return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (haveHeader || length != 13)
                return false;
            // Clamped so that a value over 31 bits does not turn negative as an int.
            png.width = int(std::min<uint32_t>(be32(data), 0x7FFFFFFF));
            png.height = int(std::min<uint32_t>(be32(data + 4), 0x7FFFFFFF));
            png.bitDepth = data[8];
            png.colourType = data[9];
            png.interlaced = data[12] == 1;
            if (data[10] != 0 || data[11] != 0 || data[12] > 1 || !png.validHeader())
                return false;
            png.hasTransparency = png.colourType == 4 || png.colourType == 6;
            haveHeader = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (length % 3 != 0 || length == 0 || length > 768)
                return false;
            png.palette = QByteArray(reinterpret_cast<const char *>(data), int(length));
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            png.hasTransparency = true;
        } else if (std::memcmp(type, "iCCP", 4) == 0) {
            // A name of 1 to 79 bytes, its end, method 0 (zlib), then the profile.
            const auto *end = static_cast<const unsigned char *>(std::memchr(data, 0, std::min<uint32_t>(length, 80)));
            // The search covers 80 bytes, the longest name and its zero. An empty name, another
            // method or no profile bytes leaves iccProfile empty without rejecting the file.
            if (end && end > data && end + 2 < data + length && end[1] == 0)
                png.iccProfile = QByteArray(reinterpret_cast<const char *>(end + 2), int(data + length - end - 2));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks are slices of one zlib stream and may be cut anywhere, so they are
            // joined in file order before inflating.
            png.imageData.append(reinterpret_cast<const char *>(data), int(length));
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (png.imageData.isEmpty() || (png.paletted() && png.palette.isEmpty()) || !png.imageDataComplete())
                return false;
            *out = std::move(png);
            return true;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 makes the type's first letter lower case, PNG's mark for a chunk that
            // readers may skip: "tEXt" is passed over, an unlisted upper-case type fails the file.
            return false; // a critical chunk we do not know
        }
        at += 12 + qint64(length);
    }
    // The chunks ran out before an IEND, as in a truncated file.
    return false;
}

bool PngChunks::embeddable() const
{
    return !interlaced && !hasTransparency && (colourType == 0 || colourType == 2 || colourType == 3);
}

bool PngChunks::validHeader() const
{
    if (width <= 0 || height <= 0)
        return false;
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

qint64 PngChunks::rowBytes() const
{
    // Rounded up to whole bytes: 10 gray pixels of 1 bit give (10 + 7) / 8 = 2. The filter byte is
    // not counted here.
    return (qint64(width) * channelsOf(colourType) * bitDepth + 7) / 8;
}

bool PngChunks::imageDataComplete() const
{
    // An interlaced file's rows come in passes; only the zlib stream's end is checked.
    const qint64 row = rowBytes() + 1;
    const qint64 expected = interlaced ? -1 : row * height;
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK)
        return false;
    zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(imageData.constData()));
    zlib.avail_in = uInt(imageData.size());
    unsigned char chunk[16384];
    qint64 produced = 0;
    bool filtersValid = true;
    int status = Z_OK;
    // When the input ends early, inflate makes no progress and returns Z_BUF_ERROR, which ends the
    // loop with a status other than Z_STREAM_END.
    while (status == Z_OK && filtersValid) {
        zlib.next_out = chunk;
        zlib.avail_out = sizeof chunk;
        status = inflate(&zlib, Z_NO_FLUSH);
        const qint64 got = qint64(sizeof chunk - zlib.avail_out);
        // Output arrives in blocks that ignore row borders, so the first row start at or after
        // `produced` is found by rounding up: with rows of 100 bytes and 16384 produced, it is
        // 16400, index 16 in this chunk.
        if (!interlaced) {
            // Each row starts with its filter type, 0 to 4.
            for (qint64 first = (produced + row - 1) / row * row; first < produced + got; first += row) {
                // expected is a multiple of row, so the first surplus byte counts as a row start
                // and stops the loop there, however much more the stream would inflate to.
                if (first >= expected || chunk[first - produced] > 4)
                    filtersValid = false;
            }
        }
        produced += got;
    }
    inflateEnd(&zlib);
    return filtersValid && status == Z_STREAM_END && (expected < 0 || produced == expected);
}
