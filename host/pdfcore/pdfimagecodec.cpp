#include "pdfcore/pdfimagecodec.h"

#include <QBuffer>
#include <QImageWriter>

#include <qpdf/Buffer.hh>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

struct ColorSpace
{
    int components = 0;        // of the base space
    bool cmyk = false;
    std::string lookup;        // palette of an indexed space, empty otherwise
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
            std::shared_ptr<Buffer> data = lookup.getStreamData(qpdf_dl_all);
            out->lookup.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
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

bool sizeOf(QPDFObjectHandle dict, int *w, int *h)
{
    QPDFObjectHandle width = dict.getKey("/Width");
    QPDFObjectHandle height = dict.getKey("/Height");
    if (!width.isInteger() || !height.isInteger())
        return false;
    *w = int(width.getIntValue());
    *h = int(height.getIntValue());
    return *w > 0 && *h > 0 && *w <= (1 << 16) && *h <= (1 << 16);
}

// Flate at zlib's default level, which is what the writer would use.
bool deflated(const std::string &raw, std::string *out)
{
    uLongf size = compressBound(uLong(raw.size()));
    // Not zero-filled: only the part zlib writes is ever touched.
    std::unique_ptr<Bytef[]> buffer(new Bytef[size]);
    if (compress2(buffer.get(), &size, reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out->assign(reinterpret_cast<const char *>(buffer.get()), size);
    return true;
}

bool jpegOf(const QImage &image, std::string *out)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(PdfImageCodec::kJpegQuality);
    // The alpha, if any, goes to the SMask; the writer drops it from 32-bit pixels.
    if (!writer.write(image))
        return false;
    out->assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

} // namespace

bool PdfImageCodec::isPhotographic(const QImage &source)
{
    // A lossless picture of few colours (a logo, a drawing, a scan of text) fits a
    // palette; beyond that the picture is treated as a photograph.
    constexpr int kFewColours = 256;
    constexpr uint32_t kEmpty = 0xffffffffu; // no RGB value once alpha is masked off
    constexpr size_t kTableSize = 1024;          // power of two, > 2 x kFewColours
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    uint32_t table[kTableSize];
    std::fill(std::begin(table), std::end(table), kEmpty);
    int colours = 0;
    uint32_t last = kEmpty;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t c = row[x] & 0x00ffffffu;
            if (c == last)
                continue;
            last = c;
            size_t i = (c * 2654435761u) & (kTableSize - 1);
            while (table[i] != kEmpty && table[i] != c)
                i = (i + 1) & (kTableSize - 1);
            if (table[i] == c)
                continue;
            if (++colours > kFewColours)
                return true;
            table[i] = c;
        }
    }
    return false;
}

QPDFObjectHandle PdfImageCodec::encode(QPDF &pdf, const QImage &source, bool withAlpha, Encoding encoding)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // Pictures with transparency are artwork laid over the page more than photographs:
    // their pixels are kept, like those of pictures with few colours.
    if (encoding == Encoding::Auto)
        encoding = !withAlpha && isPhotographic(image) ? Encoding::Jpeg : Encoding::Lossless;

    std::string colour;
    const char *colourFilter = "/DCTDecode";
    if (encoding == Encoding::Jpeg && !jpegOf(image, &colour))
        encoding = Encoding::Lossless; // no JPEG writer: keep the pixels instead
    std::string alpha(withAlpha ? size_t(w) * h : 0, '\0');
    std::string rgb(encoding == Encoding::Lossless ? size_t(w) * h * 3 : 0, '\0');
    size_t at = 0;
    for (int y = 0; y < h && (withAlpha || !rgb.empty()); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x, ++at) {
            if (!rgb.empty()) {
                rgb[at * 3] = char(qRed(row[x]));
                rgb[at * 3 + 1] = char(qGreen(row[x]));
                rgb[at * 3 + 2] = char(qBlue(row[x]));
            }
            if (withAlpha)
                alpha[at] = char(qAlpha(row[x]));
        }
    }
    if (encoding == Encoding::Lossless) {
        colourFilter = "/FlateDecode";
        if (!deflated(rgb, &colour))
            throw std::runtime_error("cannot compress the picture");
        std::string().swap(rgb);
    }

    auto makeImage = [&](const std::string &data, const char *filter, const char *space) {
        QPDFObjectHandle stream = pdf.newStream();
        stream.replaceStreamData(data, QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
        // Already compressed as it should be: the writer neither decodes nor recompresses it.
        stream.setFilterOnWrite(false);
        QPDFObjectHandle dict = stream.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(w));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(h));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        return stream;
    };
    QPDFObjectHandle stream = makeImage(colour, colourFilter, "/DeviceRGB");
    if (withAlpha) {
        std::string packed;
        if (!deflated(alpha, &packed))
            throw std::runtime_error("cannot compress the picture's transparency");
        stream.getDict().replaceKey("/SMask", makeImage(packed, "/FlateDecode", "/DeviceGray"));
    }
    return stream;
}

QImage PdfImageCodec::decode(QPDFObjectHandle stream)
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
    if (!bpc.isInteger() || bpc.getIntValue() != 8)
        return QImage();
    ColorSpace cs;
    if (!readColorSpace(dict.getKey("/ColorSpace"), &cs))
        return QImage();
    std::shared_ptr<Buffer> data;
    try {
        data = stream.getStreamData(qpdf_dl_all);
    } catch (const std::exception &) {
        return QImage();
    }
    const bool indexed = !cs.lookup.empty();
    const size_t perPixel = indexed ? 1 : size_t(cs.components);
    if (data->getSize() < size_t(w) * h * perPixel)
        return QImage();
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const unsigned char *p = data->getBuffer();
    const auto *palette = reinterpret_cast<const unsigned char *>(cs.lookup.data());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x, p += perPixel) {
            if (indexed) {
                const size_t index = std::min<size_t>(*p, size_t(cs.maxIndex));
                const size_t offset = index * size_t(cs.components);
                row[x] = offset + size_t(cs.components) <= cs.lookup.size() ? toRgb(palette + offset, cs) : qRgb(0, 0, 0);
            } else {
                row[x] = toRgb(p, cs);
            }
        }
    }
    QPDFObjectHandle smask = dict.getKey("/SMask");
    if (smask.isStream()) {
        QImage alpha = decode(smask);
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
