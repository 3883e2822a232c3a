// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/jpegheader.h"

#include "pdfcore/jpegdecodercheck.h"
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

// The segments decoders read or skip: frames, tables, scans, restart intervals,
// application data and comments. Any other marker stops them ("Unsupported marker").
bool isKnownSegment(int marker)
{
    return (marker >= 0xC0 && marker <= 0xCF) || marker == 0xDA || marker == 0xDB || marker == 0xDD
           || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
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
    bool progressive = false;
    bool haveScan = false;
    int scannedComponents = 0;
    unsigned quantDefined = 0;            // bit n: quantisation table n was defined
    unsigned huffmanDefined = 0;          // bits 0-3: DC tables, 4-7: AC tables
    const unsigned char *frame = nullptr; // the frame header's segment
    QMap<int, QByteArray> profileChunks;  // by sequence number, from 1
    int profileCount = 0;
    int at = 2;
    // Every marker segment is read, those between the scans of a progressive file too:
    // a table a decoder refuses would make a picture no reader shows.
    while (at + 2 <= size) {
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
            break;
        if (marker == 0xD8) // a second start of image: decoders stop there
            return false;
        // An unknown marker stops decoders wherever it is, in the last bytes of a file too.
        if (isOtherFrame(marker) || !isKnownSegment(marker))
            return false;
        // Cut short in a marker's length: a decoder reads its own end-of-data filler as the
        // length and gives up on the picture.
        if (at + 4 > size)
            return false;
        const int length = be16(p + at + 2);
        if (length < 2 || at + 2 + length > size)
            return false;
        const unsigned char *segment = p + at + 4;
        const int body = length - 2;
        if (isFrame(marker)) {
            if (haveFrame || !readFrame(segment, body, &header))
                return false;
            frame = segment;
            haveFrame = true;
            progressive = marker == 0xC2;
        } else if (marker == 0xC4) {
            if (!validHuffmanTables(segment, body, &huffmanDefined))
                return false;
        } else if (marker == 0xDB) {
            if (!validQuantisationTables(segment, body, &quantDefined))
                return false;
        } else if (marker == 0xDA) {
            if (!haveFrame || !validScan(segment, body, progressive, header.components)
                || !scanComponentsUsable(frame, header.components, segment, quantDefined, huffmanDefined, progressive))
                return false;
            // A sequential frame codes each component in one scan: decoders stop at a
            // scan past them ("more than one scan").
            scannedComponents += segment[0];
            if (!progressive && scannedComponents > header.components)
                return false;
            haveScan = true;
            at = endOfEntropyData(p, size, at + 2 + length);
            continue;
        } else if (marker == 0xDD) {
            // A restart interval is two bytes; decoders refuse any other length.
            if (body != 2)
                return false;
        } else if (marker == 0xEE && body >= 12 && std::memcmp(segment, "Adobe", 5) == 0) {
            header.invertedCmyk = true;
        } else if (marker == 0xE1 && header.orientation == 1) {
            header.orientation = exifOrientation(segment, body);
        } else if (marker == 0xE2 && body > 14 && std::memcmp(segment, "ICC_PROFILE\0", 12) == 0) {
            profileCount = segment[13];
            profileChunks.insert(segment[12], QByteArray(reinterpret_cast<const char *>(segment + 14), body - 14));
        }
        at += 2 + length;
    }
    // A file cut short inside a scan is shown as far as it goes, as readers do.
    if (!haveScan || !JpegDecoderCheck::accepts(file))
        return false;
    header.iccProfile = joinedProfile(profileChunks, profileCount);
    *out = header;
    return true;
}

bool JpegHeader::readFrame(const unsigned char *s, int length, JpegHeader *header)
{
    if (length < 6)
        return false;
    header->height = be16(s + 1);
    header->width = be16(s + 3);
    header->components = s[5];
    if (s[0] != 8 || header->height == 0 || header->width == 0 || length < 6 + 3 * header->components
        || (header->components != 1 && header->components != 3 && header->components != 4))
        return false;
    for (int c = 0; c < header->components; ++c) {
        const int sampling = s[6 + c * 3 + 1];
        const int h = sampling >> 4, v = sampling & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || s[6 + c * 3 + 2] > 3)
            return false;
    }
    return true;
}

bool JpegHeader::validHuffmanTables(const unsigned char *s, int length, unsigned *defined)
{
    int at = 0;
    while (at < length) {
        if (at + 17 > length)
            return false;
        const int tableClass = s[at] >> 4;
        if (tableClass > 1 || (s[at] & 15) > 3)
            return false;
        // Canonical codes as a decoder builds them: at no length may they run out.
        int total = 0;
        long code = 0;
        for (int bits = 1; bits <= 16; ++bits) {
            const int count = s[at + bits];
            total += count;
            code = code * 2 + count;
            if (count && code >= (1L << bits))
                return false;
        }
        if (total > 256 || at + 17 + total > length)
            return false;
        for (int i = 0; tableClass == 0 && i < total; ++i) {
            if (s[at + 17 + i] > 15) // a DC difference has at most 15 bits
                return false;
        }
        *defined |= 1u << ((s[at] & 15) + 4 * tableClass);
        at += 17 + total;
    }
    return true;
}

bool JpegHeader::validQuantisationTables(const unsigned char *s, int length, unsigned *defined)
{
    int at = 0;
    while (at < length) {
        const int precision = s[at] >> 4;
        if (precision > 1 || (s[at] & 15) > 3 || at + 1 + 64 * (precision + 1) > length)
            return false;
        *defined |= 1u << (s[at] & 15);
        at += 1 + 64 * (precision + 1);
    }
    return true;
}

// Decoders stop at a scan that names a component the frame does not have ("Invalid
// component ID in SOS"), one whose quantisation table was not defined before it, or a
// Huffman table it codes with that was not defined (tables 0 and 1 have defaults).
bool JpegHeader::scanComponentsUsable(const unsigned char *frame, int components, const unsigned char *scan,
                                      unsigned quantDefined, unsigned huffmanDefined, bool progressive)
{
    const int count = scan[0];
    const int start = scan[1 + 2 * count], high = scan[3 + 2 * count] >> 4;
    const bool codesDc = !progressive || (start == 0 && high == 0);
    const bool codesAc = !progressive || start > 0;
    auto huffmanKnown = [&](int table, int tableClass) {
        return table <= 1 || (huffmanDefined & (1u << (table + 4 * tableClass)));
    };
    for (int c = 0; c < count; ++c) {
        for (int earlier = 0; earlier < c; ++earlier) {
            if (scan[1 + earlier * 2] == scan[1 + c * 2]) // named twice: the same message
                return false;
        }
        const int tables = scan[2 + c * 2];
        if ((codesDc && !huffmanKnown(tables >> 4, 0)) || (codesAc && !huffmanKnown(tables & 15, 1)))
            return false;
        bool known = false;
        for (int f = 0; f < components && !known; ++f) {
            if (frame[6 + f * 3] == scan[1 + c * 2]) {
                known = true;
                if (!(quantDefined & (1u << frame[6 + f * 3 + 2])))
                    return false;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

bool JpegHeader::validScan(const unsigned char *s, int length, bool progressive, int components)
{
    if (length < 1)
        return false;
    const int count = s[0];
    if (count < 1 || count > components || length < 1 + 2 * count + 3)
        return false;
    for (int c = 0; c < count; ++c) {
        const int tables = s[2 + c * 2];
        if ((tables >> 4) > 3 || (tables & 15) > 3)
            return false;
    }
    const int start = s[1 + 2 * count], end = s[2 + 2 * count];
    const int high = s[3 + 2 * count] >> 4, low = s[3 + 2 * count] & 15;
    if (!progressive)
        return start == 0 && end == 63 && high == 0 && low == 0;
    // A DC scan, or an AC scan of one component, within the 64 coefficients.
    return start <= end && end <= 63 && (start == 0 ? end == 0 : count == 1) && high <= 13 && low <= 13;
}

int JpegHeader::endOfEntropyData(const unsigned char *p, int size, int at)
{
    // Coded data ends at a marker: 0xFF followed by anything but a stuffed 0 or a restart.
    while (at + 1 < size) {
        const auto *mark = static_cast<const unsigned char *>(std::memchr(p + at, 0xFF, size_t(size - at - 1)));
        if (!mark)
            return size;
        at = int(mark - p);
        const int next = p[at + 1];
        if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
            return at;
        at += next == 0xFF ? 1 : 2;
    }
    return size;
}

QByteArray JpegHeader::joinedProfile(const QMap<int, QByteArray> &chunks, int count)
{
    QByteArray profile;
    if (count < 1 || chunks.size() != count)
        return profile;
    for (int sequence = 1; sequence <= count; ++sequence) {
        if (!chunks.contains(sequence))
            return QByteArray();
        profile += chunks.value(sequence);
    }
    return profile;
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
        return little ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16)
                      : (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2));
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
