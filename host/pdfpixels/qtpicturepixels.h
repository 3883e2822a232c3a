// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/picturepixels.h"

#include <QImage>

// The pixels the core holds without knowing their type.
struct DecodedPixels
{
    QImage image;
};

// The core's pixel work on Qt Gui's images and image readers; the library's entry
// (PicturePixels::kEntryName) hands out its one instance.
class QtPicturePixels : public PicturePixels
{
public:
    static const QtPicturePixels &instance();

    // Pixels holding `image` (shared, not copied); null for a null image.
    static Pixels wrap(QImage image);
    // The image the pixels hold, a null image for none.
    static QImage imageOf(const Pixels &pixels);
    // `image` as the core keeps pixels (see PicturePixels); a null image when it does not
    // fit BackgroundPicture::fits().
    static QImage normalized(const QImage &image);
    // The stored pixels turned as they are shown (PictureOrientation's numbers).
    static QImage upright(const QImage &stored, int orientation);

    Pixels fromRows(int32_t width, int32_t height, const unsigned char *firstRow) const override;
    Pixels decodeFile(const QByteArray &file, int *orientation, HRESULT *status) const override;
    Pixels fromImage(QPDFObjectHandle image) const override;
    Pixels decodeImage(QPDFObjectHandle image) const override;
    Pixels decodeFileAt(const QByteArray &file, const QSize &size) const override;
    Pixels scaled(const Pixels &pixels, const QSize &size) const override;
    Pixels overWhite(const Pixels &pixels) const override;
    QSize size(const Pixels &pixels) const override;
    bool hasTransparency(const Pixels &pixels) const override;
    QPDFObjectHandle encode(QPDF &pdf, const Pixels &pixels, bool withAlpha, int level) const override;
    int inspect(const QByteArray &file) const override;

private:
    QtPicturePixels();
};
