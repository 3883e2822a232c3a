// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfpixels/pdfpixelcodec.h"

#include "pdfcore/pdfimagecodec.h"
#include "pdfcore/pdfstreamreader.h"

#include <qpdf/Buffer.hh>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The most a decoded picture may take as 32-bit pixels, as for a picture file.
constexpr qint64 kMaxPixelBytes = qint64(256) * 1024 * 1024;

struct ColorSpace
{
    int components = 0; // of the base space
    bool cmyk = false;
    std::string lookup; // palette of an indexed space, empty otherwise
    int maxIndex = 0;
};

bool readColorSpace(QPDFObjectHandle cs, ColorSpace *out, bool allowIndexed = true)
{
    if (cs.isName()) {
        const std::string n = cs.getName();
        if (n == "/DeviceGray" || n == "/G" || n == "/CalGray")
            return out->components = 1, true;
        if (n == "/DeviceRGB" || n == "/RGB" || n == "/CalRGB")
            return out->components = 3, true;
        if (n == "/DeviceCMYK" || n == "/CMYK")
            return out->components = 4, out->cmyk = true, true;
        return false;
    }
    if (!cs.isArray() || cs.getArrayNItems() < 1 || !cs.getArrayItem(0).isName())
        return false;
    const std::string family = cs.getArrayItem(0).getName();
    if (family == "/CalGray" || family == "/CalRGB")
        return readColorSpace(cs.getArrayItem(0), out);
    if (family == "/ICCBased" && cs.getArrayNItems() >= 2 && cs.getArrayItem(1).isStream()) {
        QPDFObjectHandle n = cs.getArrayItem(1).getDict().getKey("/N");
        if (!n.isInteger())
            return false;
        out->components = int(n.getIntValue());
        out->cmyk = out->components == 4;
        return out->components == 1 || out->components == 3 || out->components == 4;
    }
    if (allowIndexed && (family == "/Indexed" || family == "/I") && cs.getArrayNItems() == 4) {
        if (!readColorSpace(cs.getArrayItem(1), out, false) || !cs.getArrayItem(2).isInteger())
            return false;
        out->maxIndex = int(cs.getArrayItem(2).getIntValue());
        QPDFObjectHandle lookup = cs.getArrayItem(3);
        if (lookup.isString()) {
            out->lookup = lookup.getStringValue();
        } else if (lookup.isStream()) {
            // No palette has more than 256 entries of four components.
            out->lookup = PdfStreamReader::decodedStart(lookup, 256 * 4, qpdf_dl_all);
        } else {
            return false;
        }
        if (out->lookup.empty())
            return false;
        return true;
    }
    return false;
}

QRgb toRgb(const unsigned char *c, const ColorSpace &cs)
{
    if (cs.components == 1)
        return qRgb(c[0], c[0], c[0]);
    if (cs.components == 3)
        return qRgb(c[0], c[1], c[2]);
    // A plain conversion; good enough to show the picture again in the settings.
    const int k = c[3];
    return qRgb(255 - std::min(255, c[0] + k), 255 - std::min(255, c[1] + k), 255 - std::min(255, c[2] + k));
}

// Any shape whose 32-bit pixels Qt can hold (under 2 GiB): a picture 131079 pixels wide
// and 4 high is written as it was given, so it must read back too.
bool sizeOf(QPDFObjectHandle dict, int *w, int *h)
{
    QPDFObjectHandle width = dict.getKey("/Width");
    QPDFObjectHandle height = dict.getKey("/Height");
    if (!width.isInteger() || !height.isInteger())
        return false;
    const long long wide = width.getIntValue();
    const long long high = height.getIntValue();
    if (wide <= 0 || high <= 0 || wide * 4 > INT_MAX || high > INT_MAX || wide * high > (1LL << 29))
        return false;
    *w = int(wide);
    *h = int(high);
    return true;
}

// Flate at `level`; level 0 leaves the data as it is.
bool deflated(const std::string &raw, int level, QByteArray *out)
{
    if (level == 0) {
        *out = QByteArray(raw.data(), int(raw.size()));
        return true;
    }
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray buffer(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(buffer.data()), &size, reinterpret_cast<const Bytef *>(raw.data()),
                  uLong(raw.size()), level)
        != Z_OK)
        return false;
    buffer.truncate(int(size));
    *out = buffer;
    return true;
}

// Sample `index` of a row packed at `bits` per sample; 16-bit samples give their high byte.
int sampleAt(const unsigned char *row, size_t index, int bits)
{
    switch (bits) {
    case 8:
        return row[index];
    case 16:
        return row[index * 2];
    default: {
        const size_t bit = index * size_t(bits);
        return (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
    }
    }
}

// A /Decode array that maps every sample the other way round ([1 0 1 0 ...]), as an
// Adobe CMYK JPEG needs; other arrays are not used here.
bool invertedDecode(QPDFObjectHandle decode)
{
    if (!decode.isArray() || decode.getArrayNItems() < 2)
        return false;
    for (int i = 0; i + 1 < decode.getArrayNItems(); i += 2) {
        if (!decode.getArrayItem(i).isNumber() || !decode.getArrayItem(i + 1).isNumber()
            || decode.getArrayItem(i).getNumericValue() <= decode.getArrayItem(i + 1).getNumericValue())
            return false;
    }
    return true;
}

} // namespace

QPDFObjectHandle PdfPixelCodec::encode(QPDF &pdf, const QImage &source, bool withAlpha, int level)
{
    // 16 bits a channel where the picture has them, so that none is lost.
    const bool deep = source.depth() == 64 || source.format() == QImage::Format_Grayscale16;
    const int bytes = deep ? 2 : 1;
    const QImage image = source.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    std::string alpha(withAlpha ? size_t(w) * h * size_t(bytes) : 0, '\0');
    std::string rgb(size_t(w) * h * 3 * size_t(bytes), '\0');
    size_t at = 0;
    auto put = [&](std::string &out, size_t index, unsigned value) {
        if (deep) {
            out[index * 2] = char(value >> 8);
            out[index * 2 + 1] = char(value & 0xFF);
        } else {
            out[index] = char(value);
        }
    };
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *deepRow = reinterpret_cast<const QRgba64 *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x, ++at) {
            put(rgb, at * 3, deep ? deepRow[x].red() : unsigned(qRed(row[x])));
            put(rgb, at * 3 + 1, deep ? deepRow[x].green() : unsigned(qGreen(row[x])));
            put(rgb, at * 3 + 2, deep ? deepRow[x].blue() : unsigned(qBlue(row[x])));
            if (withAlpha)
                put(alpha, at, deep ? deepRow[x].alpha() : unsigned(qAlpha(row[x])));
        }
    }
    QByteArray colour;
    if (!deflated(rgb, level, &colour))
        throw std::runtime_error("cannot compress the picture");
    std::string().swap(rgb);
    const char *filter = level == 0 ? nullptr : "/FlateDecode";
    QPDFObjectHandle stream = PdfImageCodec::imageStream(pdf, colour, filter, w, h, 8 * bytes);
    stream.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    if (withAlpha) {
        QByteArray packed;
        if (!deflated(alpha, level, &packed))
            throw std::runtime_error("cannot compress the picture's transparency");
        QPDFObjectHandle mask = PdfImageCodec::imageStream(pdf, packed, filter, w, h, 8 * bytes);
        mask.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
        stream.getDict().replaceKey("/SMask", mask);
    }
    return stream;
}

namespace {

// qpdf's JPEG decoder stops at the first warning of libjpeg (a few stray bytes before a
// marker), where readers and Qt go on and show the picture. A JPEG the core took as a
// file is embedded as it is, so it is read back the tolerant way too. Qt converts a
// CMYK JPEG itself, Adobe's inverted one included (the /Decode we wrote says the same).
QImage tolerantJpeg(QPDFObjectHandle stream, const ColorSpace &cs, int w, int h)
{
    QPDFObjectHandle dict = stream.getDict();
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (!filter.isNameAndEquals("/DCTDecode") || !cs.lookup.empty() || !dict.getKey("/SMask").isNull())
        return QImage();
    try {
        const std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        const QImage image = QImage::fromData(raw->getBuffer(), int(raw->getSize()), "JPEG");
        return image.size() == QSize(w, h) ? image.convertToFormat(QImage::Format_ARGB32) : QImage();
    } catch (const std::exception &) {
        return QImage();
    }
}

// The pixels of an image stream; its soft mask too when `withMask` (a mask's own mask
// means nothing, and a mask naming itself would never end).
QImage decodeImage(QPDFObjectHandle stream, bool withMask)
{
    if (!stream.isStream())
        return QImage();
    QPDFObjectHandle dict = stream.getDict();
    int w = 0, h = 0;
    if (!sizeOf(dict, &w, &h))
        return QImage();
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return QImage();
    QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
    const int bits = bpc.isInteger() ? int(bpc.getIntValue()) : 0;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        return QImage();
    ColorSpace cs;
    if (!readColorSpace(dict.getKey("/ColorSpace"), &cs))
        return QImage();
    // The pixels decoded must fit the bound a picture file has, and only as many bytes as
    // the declared size needs are decoded: a small stream may inflate without end.
    if (qint64(w) * qint64(h) * 4 > kMaxPixelBytes)
        return QImage();
    const bool indexed = !cs.lookup.empty();
    const int samples = indexed ? 1 : cs.components;
    const size_t rowBytes = (size_t(w) * size_t(samples) * size_t(bits) + 7) / 8;
    std::string data;
    try {
        data = PdfStreamReader::decodedStart(stream, rowBytes * size_t(h), qpdf_dl_all);
    } catch (const std::exception &) {
        return tolerantJpeg(stream, cs, w, h);
    }
    if (data.size() < rowBytes * size_t(h))
        return QImage();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const bool inverted = !indexed && invertedDecode(dict.getKey("/Decode"));
    const int maxSample = (1 << std::min(bits, 8)) - 1;
    const auto *palette = reinterpret_cast<const unsigned char *>(cs.lookup.data());
    unsigned char pixel[4];
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const unsigned char *>(data.data()) + rowBytes * size_t(y);
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < samples; ++c) {
                const int v = sampleAt(line, size_t(x) * size_t(samples) + size_t(c), bits);
                // Palette indices are used as they are; colour samples scale to 0..255.
                pixel[c] = indexed ? (unsigned char)v : (unsigned char)(v * 255 / maxSample);
                if (inverted)
                    pixel[c] = (unsigned char)(255 - pixel[c]);
            }
            if (indexed) {
                const size_t index = std::min<size_t>(pixel[0], size_t(cs.maxIndex));
                const size_t offset = index * size_t(cs.components);
                row[x] =
                    offset + size_t(cs.components) <= cs.lookup.size() ? toRgb(palette + offset, cs) : qRgb(0, 0, 0);
            } else {
                row[x] = toRgb(pixel, cs);
            }
        }
    }
    QPDFObjectHandle smask = dict.getKey("/SMask");
    if (withMask && smask.isStream()) {
        QImage alpha = decodeImage(smask, false);
        if (!alpha.isNull()) {
            if (alpha.size() != out.size())
                alpha = alpha.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < h; ++y) {
                auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
                const auto *a = reinterpret_cast<const QRgb *>(alpha.constScanLine(y));
                for (int x = 0; x < w; ++x)
                    row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qGray(a[x]));
            }
        }
    }
    return out;
}

} // namespace

QImage PdfPixelCodec::decode(QPDFObjectHandle stream)
{
    return decodeImage(stream, true);
}
