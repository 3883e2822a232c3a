// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfimagecodec.h"

#include "pdfcore/jpegheader.h"
#include "pdfcore/pngchunks.h"

#include <qpdf/Pipeline.hh>

#include <zlib.h>

#include <algorithm>

namespace {

// A stream of data (shared, not copied) stored as `filter` (null: as it is), which the
// writer passes on as it is.
QPDFObjectHandle sharedStream(QPDF &pdf, const QByteArray &data, const char *filter,
                              QPDFObjectHandle parms = QPDFObjectHandle::newNull())
{
    QPDFObjectHandle stream = pdf.newStream();
    stream.replaceStreamData(
        [data](Pipeline *p) {
            p->write(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
            p->finish();
        },
        filter ? QPDFObjectHandle::newName(filter) : QPDFObjectHandle::newNull(), parms);
    stream.setFilterOnWrite(false);
    return stream;
}

QPDFObjectHandle newImage(QPDF &pdf, const QByteArray &data, const char *filter, int width, int height, int bits,
                          QPDFObjectHandle parms = QPDFObjectHandle::newNull())
{
    QPDFObjectHandle stream = sharedStream(pdf, data, filter, parms);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bits));
    return stream;
}

const char *deviceSpace(int components)
{
    return components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

// The colour components an ICC profile's header names; 0 for a header we do not know.
int profileComponents(const QByteArray &header)
{
    if (header.size() < 20)
        return 0;
    const QByteArray space = header.mid(16, 4);
    return space == "GRAY" ? 1 : space == "RGB " ? 3 : space == "CMYK" ? 4 : 0;
}

// The first `size` bytes of a zlib stream, fewer when it is shorter or damaged.
QByteArray inflatedStart(const QByteArray &zlibData, int size)
{
    QByteArray out(size, '\0');
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK)
        return QByteArray();
    zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zlibData.constData()));
    zlib.avail_in = uInt(zlibData.size());
    zlib.next_out = reinterpret_cast<Bytef *>(out.data());
    zlib.avail_out = uInt(size);
    inflate(&zlib, Z_SYNC_FLUSH);
    out.truncate(size - int(zlib.avail_out));
    inflateEnd(&zlib);
    return out;
}

// The picture's own colour space: its ICC profile where it has one that fits the
// picture's components (shared, Flate-compressed when `compressed`), else the device's.
QPDFObjectHandle colourSpace(QPDF &pdf, int components, const QByteArray &profile, bool compressed)
{
    const QByteArray header = compressed ? inflatedStart(profile, 20) : profile.left(20);
    if (profile.isEmpty() || profileComponents(header) != components)
        return QPDFObjectHandle::newName(deviceSpace(components));
    QPDFObjectHandle icc = sharedStream(pdf, profile, compressed ? "/FlateDecode" : nullptr);
    icc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
    icc.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(deviceSpace(components)));
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/ICCBased"), icc});
}

} // namespace

QPDFObjectHandle PdfImageCodec::imageStream(QPDF &pdf, const QByteArray &data, const char *filter, int width,
                                            int height, int bits, QPDFObjectHandle parms)
{
    return newImage(pdf, data, filter, width, height, bits, parms);
}

QPDFObjectHandle PdfImageCodec::jpegImage(QPDF &pdf, const QByteArray &file, const JpegHeader &header)
{
    QPDFObjectHandle stream = newImage(pdf, file, "/DCTDecode", header.width, header.height, 8);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/ColorSpace", colourSpace(pdf, header.components, header.iccProfile, false));
    if (header.components == 4 && header.invertedCmyk)
        dict.replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
    return stream;
}

QPDFObjectHandle PdfImageCodec::pngImage(QPDF &pdf, const PngChunks &png)
{
    QPDFObjectHandle parms = QPDFObjectHandle::newDictionary();
    parms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
    parms.replaceKey("/Colors", QPDFObjectHandle::newInteger(png.colours()));
    parms.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(png.bitDepth));
    parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(png.width));
    QPDFObjectHandle stream = newImage(pdf, png.imageData, "/FlateDecode", png.width, png.height, png.bitDepth, parms);
    QPDFObjectHandle dict = stream.getDict();
    if (png.paletted()) {
        // Every index the bit depth can hold gets an entry, black beyond the file's
        // palette, so that no index can reach past the table.
        const int entries = 1 << png.bitDepth;
        std::string lookup(png.palette.constData(), size_t(std::min<qsizetype>(png.palette.size(), entries * 3)));
        lookup.resize(size_t(entries) * 3, '\0');
        dict.replaceKey("/ColorSpace",
                        QPDFObjectHandle::newArray(
                            {QPDFObjectHandle::newName("/Indexed"), colourSpace(pdf, 3, png.iccProfile, true),
                             QPDFObjectHandle::newInteger(entries - 1), QPDFObjectHandle::newString(lookup)}));
    } else {
        dict.replaceKey("/ColorSpace", colourSpace(pdf, png.colours(), png.iccProfile, true));
    }
    return stream;
}
