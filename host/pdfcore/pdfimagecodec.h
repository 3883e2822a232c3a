#pragma once

#include <QImage>

#include <qpdf/QPDF.hh>

// Pictures in and out of PDF image XObjects.
class PdfImageCodec
{
public:
    // How encode() stores the colour of a picture.
    enum class Encoding {
        Auto,     // Lossless for pictures with transparency or few colours, JPEG for opaque photographs
        Lossless, // Flate: every pixel kept exactly
        Jpeg,     // DCTDecode at kJpegQuality
    };
    // A background sits under the page's content, often faded: at this quality a
    // photograph looks as it did and costs about what a camera's JPEG of it costs.
    static constexpr int kJpegQuality = 85;

    // An 8-bit DeviceRGB image of `image`, with a lossless SMask of its alpha when
    // `withAlpha`. The data is compressed here, once, and marked so that the writer
    // passes it on as it is.
    static QPDFObjectHandle encode(QPDF &pdf, const QImage &image, bool withAlpha,
                                   Encoding encoding = Encoding::Auto);
    // Whether the picture has more distinct colours than a lossless picture of few
    // colours would: what Encoding::Auto stores as JPEG.
    static bool isPhotographic(const QImage &image);
    // The pixels of an image XObject as ARGB32, its SMask as alpha. Handles 8-bit Gray,
    // RGB and CMYK (also ICC-based and indexed on those) in any filter qpdf decodes;
    // a null image for anything else.
    static QImage decode(QPDFObjectHandle image);
};
