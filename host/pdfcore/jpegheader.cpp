#include "pdfcore/jpegheader.h"

#include "pdfcore/pictureorientation.h"

#include <cstring>

namespace {

int be16(const unsigned char *p)
{
    return (p[0] << 8) | p[1];
}

bool isFrame(int marker)
{
    // Start of frame, Huffman coded: baseline, extended sequential, progressive.
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

bool isOtherFrame(int marker)
{
    // Lossless, hierarchical and arithmetic coded frames, which PDF readers do not take.
    return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

bool JpegHeader::read(const QByteArray &file, JpegHeader *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(file.constData());
    const int size = file.size();
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    JpegHeader header;
    bool haveFrame = false;
    int at = 2;
    while (at + 4 <= size) {
        if (p[at] != 0xFF)
            return false;
        const int marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            return false; // the end before any scan
        const int length = be16(p + at + 2);
        if (length < 2 || at + 2 + length > size)
            return false;
        const unsigned char *segment = p + at + 4;
        const int body = length - 2;
        if (marker == 0xDA) { // start of scan: the header is complete
            if (!haveFrame)
                return false;
            *out = header;
            return true;
        }
        if (isOtherFrame(marker))
            return false;
        if (isFrame(marker)) {
            if (haveFrame || body < 6)
                return false;
            const int precision = segment[0];
            header.height = be16(segment + 1);
            header.width = be16(segment + 3);
            header.components = segment[5];
            if (precision != 8 || header.height == 0 || header.width == 0 || body < 6 + 3 * header.components
                || (header.components != 1 && header.components != 3 && header.components != 4))
                return false;
            haveFrame = true;
        } else if (marker == 0xEE && body >= 12 && std::memcmp(segment, "Adobe", 5) == 0) {
            header.invertedCmyk = true;
        } else if (marker == 0xE1 && header.orientation == 1) {
            header.orientation = exifOrientation(segment, body);
        }
        at += 2 + length;
    }
    return false;
}

int JpegHeader::exifOrientation(const unsigned char *s, int length)
{
    if (length < 14 || std::memcmp(s, "Exif\0\0", 6) != 0)
        return 1;
    const unsigned char *tiff = s + 6;
    const int size = length - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    auto u16 = [&](int at) { return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1]; };
    auto u32 = [&](int at) {
        return little ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16) : (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2));
    };
    if (u16(2) != 42)
        return 1;
    const uint32_t ifd = u32(4);
    if (ifd > uint32_t(size) - 2 || size < 8)
        return 1;
    const int entries = u16(int(ifd));
    for (int i = 0; i < entries; ++i) {
        const int64_t entry = int64_t(ifd) + 2 + int64_t(i) * 12;
        if (entry + 12 > size)
            return 1;
        if (u16(int(entry)) == 0x0112 && u16(int(entry) + 2) == 3) // orientation, SHORT
            return PictureOrientation::fromTag(u16(int(entry) + 8));
    }
    return 1;
}
