#pragma once

#include <QImage>

#include <qpdf/QPDF.hh>

// Pictures in and out of PDF image XObjects.
class PdfImageCodec
{
public:
    // An 8-bit DeviceRGB image of `image` (pixels kept exactly; the writer compresses
    // them), with an SMask of its alpha when `withAlpha`.
    static QPDFObjectHandle encode(QPDF &pdf, const QImage &image, bool withAlpha);
    // The pixels of an image XObject as ARGB32, its SMask as alpha. Handles 8-bit Gray,
    // RGB and CMYK (also ICC-based and indexed on those) in any filter qpdf decodes;
    // a null image for anything else.
    static QImage decode(QPDFObjectHandle image);
};
