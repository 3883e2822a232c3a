// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"
#include "pdfcore/picturepixels.h"

#include <QByteArray>
#include <QSize>

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QImage;
class StoredImage;

// The picture a record's imageData points to, in one of three forms: pixels handed to
// the core (kept as non-premultiplied ARGB32, or RGBA64 when decoded from 16 bits), a picture file's own bytes (a JPEG or a
// plain PNG is painted from them as it is, anything else is decoded once), or the image
// a document already paints (painted again as it is stored). Handles are registered, so
// releasing one the core did not make (or one already released) does no harm. A
// picture may be used from several threads at once. Pixels are decoded, scaled and
// compressed by the pixel library (PicturePixels), loaded only when a picture needs it;
// image() and create(QImage) are defined there too, for callers that link it.
class BackgroundPicture
{
public:
    // Copies width x height pixels whose rows follow each other without gaps. Null when
    // the size is invalid or the pixel buffer would exceed maxPixelBytes().
    static BackgroundPicture *create(int32_t width, int32_t height, const unsigned char *firstRow);
    static BackgroundPicture *create(const QImage &image); // in kpdfpixels
    // From a picture file's bytes (shared, not read again). Null with *status
    // E_INVALIDARG for anything that is no picture we can read, E_OUTOFMEMORY for a
    // picture whose decoding would exceed maxPixelBytes(). A JPEG is never decoded, so
    // only its smallest decoded size (an eighth of each side, what a preview needs)
    // counts against the bound.
    static BackgroundPicture *fromFile(const QByteArray &file, HRESULT *status);
    // Whether fromFile() keeps the file as its own bytes, never decoding it (a JPEG, a PNG
    // without transparency); *storedSize receives the size its header gives.
    static bool keptAsFile(const QByteArray &file, QSize *storedSize);
    // An image XObject of `pdf`, shown turned by `orientation`. Painted again into `pdf`
    // it is that very object, into another document an exact copy. Null when the image
    // refers to more than an image would and cannot be decoded either.
    // With `decode`, the picture is a copy whose /Decode is *decode (none when that is no
    // array): a picture blended with white as it was stored is read back as it was chosen.
    static BackgroundPicture *fromDocument(QPDF &pdf, QPDFObjectHandle image, int orientation,
                                           const QPDFObjectHandle *decode = nullptr);
    // The picture behind a handle, or null for a handle that is not a live picture.
    static BackgroundPicture *fromHandle(void *handle);
    static void destroy(void *handle);

    // The largest pixel buffer a picture may have; a guard against pictures that would
    // exhaust memory. PictureAcceptance::kMaxPixelBytes (256 MiB) unless a test changes it.
    static int64_t maxPixelBytes();
    static void setMaxPixelBytes(int64_t bytes);
    // Whether pixels of that size may be held: each side at most 2^20, within the bound.
    static bool fits(int64_t width, int64_t height);

    // The size as shown, an EXIF orientation applied.
    QSize size() const;
    // How the stored pixels are turned to be shown (PictureOrientation's numbers).
    int orientation() const { return m_orientation; }
    bool hasTransparency() const { return m_hasTransparency; }
    // The pixels as shown, decoded on demand for a file or a document's image; null when
    // they cannot be decoded. In kpdfpixels.
    QImage image() const;
    // The image XObject that paints the picture in `pdf` (stored turned by orientation()),
    // scaled down to fit sideLimit x sideLimit pixels when that is not 0. *made receives
    // the objects created for it in `pdf`.
    QPDFObjectHandle imageFor(QPDF &pdf, int sideLimit, std::vector<QPDFObjectHandle> *made) const;
    // Like imageFor, for a document that may hold no transparency: a picture with alpha
    // composed over white (stored lossless, without a mask), and always an image made for
    // this call, never one the document already holds, so that its /Decode may change.
    QPDFObjectHandle opaqueImageFor(QPDF &pdf, int sideLimit, std::vector<QPDFObjectHandle> *made) const;

private:
    BackgroundPicture() = default;
    ~BackgroundPicture() = default;
    static BackgroundPicture *registered(BackgroundPicture *picture);
    static BackgroundPicture *fromPixels(Pixels pixels, int orientation);
    // The stored pixels, unturned, at full size or fitting `side`.
    Pixels storedPixels(int side) const;
    std::shared_ptr<StoredImage> fullImage() const;
    std::shared_ptr<StoredImage> previewImage(int side) const;

    Pixels m_pixels;   // pixels handed over or decoded, as stored
    QByteArray m_file; // a file kept as it is
    QSize m_storedSize;
    int m_orientation = 1;
    bool m_hasTransparency = false;
    unsigned long long m_origin = 0; // the document whose image this is (QPDF::getUniqueId)
    QPDFObjGen m_object;

    mutable std::mutex m_mutex; // guards the two below, made when first needed
    mutable std::shared_ptr<StoredImage> m_full;
    mutable std::shared_ptr<StoredImage> m_preview;
    mutable int m_previewSide = 0;
};
