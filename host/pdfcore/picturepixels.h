// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QByteArray>
#include <QSize>

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <memory>

// Decoded pixels, of a type only the pixel library (host/pdfpixels) knows: the core holds
// them, hands them back to it and never looks inside, so that it needs no Qt Gui.
struct DecodedPixels;
using Pixels = std::shared_ptr<const DecodedPixels>;

// Everything the core does with pixels (decoding pictures, scaling, compressing them into
// an image XObject), done by the pixel library, which links Qt Gui. The core loads that
// library the first time it needs pixels: a run that keeps every picture as its own bytes
// (a colour, a PDF page, a JPEG, a plain PNG) never loads Qt Gui. Every call is safe from
// several threads at once.
class PicturePixels
{
public:
    // The pixel library's implementation, loaded once; null, with the loader's reason
    // written to the log once, when it cannot be loaded.
    static const PicturePixels *instance();

    // What the library exports, under kEntryName, and its file (found as the core's
    // libraries are: by the core's RUNPATH, else in the core's own folder).
    using Entry = const PicturePixels *(*)();
    static constexpr const char *kEntryName = "pdfbgPicturePixels";
    static constexpr const char *kFileName = "libkpdfpixels.so";

    virtual ~PicturePixels() = default;

    // The first three give pixels as the core keeps them (non-premultiplied 32 bits, or 64
    // when decoded from 16 bits and twice the bytes fit the bound), null when they do not
    // fit BackgroundPicture::fits().
    // A copy of width x height pixels (non-premultiplied ARGB32 rows without gaps).
    virtual Pixels fromRows(int32_t width, int32_t height, const unsigned char *firstRow) const = 0;
    // A picture file decoded whole, not turned; *orientation receives its EXIF turn. Null
    // with *status E_INVALIDARG for no picture, E_OUTOFMEMORY for one over the bound.
    virtual Pixels decodeFile(const QByteArray &file, int *orientation, HRESULT *status) const = 0;
    // An image XObject's pixels, kept as the core keeps pixels (null as fromRows says).
    virtual Pixels fromImage(QPDFObjectHandle image) const = 0;

    // An image XObject's pixels as they are decoded (ARGB32, its SMask as alpha); null
    // when it cannot be decoded.
    virtual Pixels decodeImage(QPDFObjectHandle image) const = 0;
    // A picture file decoded at `size` (a JPEG decodes at a fraction of its size), or as
    // stored for an invalid size; ARGB32.
    virtual Pixels decodeFileAt(const QByteArray &file, const QSize &size) const = 0;
    // `pixels` scaled smoothly to `size`.
    virtual Pixels scaled(const Pixels &pixels, const QSize &size) const = 0;
    // `pixels` composed over white by their alpha, opaque.
    virtual Pixels overWhite(const Pixels &pixels) const = 0;

    virtual QSize size(const Pixels &pixels) const = 0;
    virtual bool hasTransparency(const Pixels &pixels) const = 0;

    // A DeviceRGB image of `pixels` in `pdf` (PdfPixelCodec::encode says how).
    virtual QPDFObjectHandle encode(QPDF &pdf, const Pixels &pixels, bool withAlpha, int level = -1) const = 0;

    // A picture file's header as the settings dialog's rule reads it (its format, its
    // declared size): PictureAcceptance::inspect's verdict.
    virtual int inspect(const QByteArray &file) const = 0;
};
