// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <qpdf/QPDF.hh>

// Pixels in and out of PDF image XObjects, exactly: nothing is stored lossily.
class PdfPixelCodec
{
public:
    // A DeviceRGB image of `image`, 16 bits a channel for a picture that has them, else 8,
    // compressed with Flate at `level` (zlib's; 0 leaves it uncompressed), with an SMask of
    // its alpha when `withAlpha`. Compressed here, once, and marked so that the writer
    // passes it on as it is.
    static QPDFObjectHandle encode(QPDF &pdf, const QImage &image, bool withAlpha, int level = -1);
    // The pixels of an image XObject as ARGB32, its SMask as alpha. Handles Gray, RGB
    // and CMYK (also ICC-based and indexed on those) at 1, 2, 4, 8 or 16 bits, in any
    // filter qpdf decodes; a null image for anything else.
    static QImage decode(QPDFObjectHandle image);
};
