// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include <qpdf/QPDF.hh>

class JpegHeader;
class PngChunks;

// Pictures in and out of PDF image XObjects. Nothing is ever stored lossily: a JPEG
// file is kept as it is, everything else keeps its pixels exactly.
class PdfImageCodec
{
public:
    // A DeviceRGB image of `image`, 16 bits a channel for a picture that has them, else 8, compressed with Flate at `level` (zlib's; 0
    // leaves it uncompressed), with an SMask of its alpha when `withAlpha`. Compressed
    // here, once, and marked so that the writer passes it on as it is.
    static QPDFObjectHandle encode(QPDF &pdf, const QImage &image, bool withAlpha, int level = -1);
    // A JPEG file's own bytes as a DCTDecode image, in its ICC profile's colour space when
    // it has one.
    static QPDFObjectHandle jpegImage(QPDF &pdf, const QByteArray &file, const JpegHeader &header);
    // A PNG's compressed data as a FlateDecode image with the PNG predictors; paletted
    // as an Indexed colour space; its iCCP profile (compressed as stored) kept as an
    // ICCBased colour space. `png` must be embeddable().
    static QPDFObjectHandle pngImage(QPDF &pdf, const PngChunks &png);
    // The pixels of an image XObject as ARGB32, its SMask as alpha. Handles Gray, RGB
    // and CMYK (also ICC-based and indexed on those) at 1, 2, 4, 8 or 16 bits, in any
    // filter qpdf decodes; a null image for anything else.
    static QImage decode(QPDFObjectHandle image);
};
