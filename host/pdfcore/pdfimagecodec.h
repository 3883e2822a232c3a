// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <qpdf/QPDF.hh>

class JpegHeader;
class PngChunks;

// Picture files into PDF image XObjects, their data kept as it is (nothing is ever
// stored lossily); pixels go in and out through the pixel library's PdfPixelCodec.
class PdfImageCodec
{
public:
    // An image XObject of `data` (shared, not copied) stored as `filter` (null: as it is),
    // which the writer passes on as it is.
    static QPDFObjectHandle imageStream(QPDF &pdf, const QByteArray &data, const char *filter, int width, int height,
                                        int bits, QPDFObjectHandle parms = QPDFObjectHandle::newNull());
    // A JPEG file's own bytes as a DCTDecode image, in its ICC profile's colour space when
    // it has one.
    static QPDFObjectHandle jpegImage(QPDF &pdf, const QByteArray &file, const JpegHeader &header);
    // A PNG's compressed data as a FlateDecode image with the PNG predictors; paletted
    // as an Indexed colour space; its iCCP profile (compressed as stored) kept as an
    // ICCBased colour space. `png` must be embeddable().
    static QPDFObjectHandle pngImage(QPDF &pdf, const PngChunks &png);
};
