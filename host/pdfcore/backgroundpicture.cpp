// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundpicture.h"

#include "pdfcore/jpegheader.h"
#include "pdfcore/pdfimagecodec.h"
#include "pdfcore/pictureorientation.h"
#include "pdfcore/pngchunks.h"
#include "pdfcore/recordhandles.h"
#include "pdfcore/storedimage.h"
#include "picture/picturefile.h"

#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace {

// The bound the dialog and the command line check a picture file against before it comes here.
std::atomic<int64_t> g_maxPixelBytes{PictureFile::kMaxPixelBytes};

// The preview's copy of the last picture file it showed: the dialog hands the same file
// over again at every refresh, and scaling it down is most of a refresh's cost.
struct PreviewCache
{
    // Guards the three fields below, which are read and replaced together.
    std::mutex mutex;
    // The file's bytes and `side` together are the key; a single entry is held, and the next file
    // or size replaces it.
    QByteArray file;
    int side = 0;
    std::shared_ptr<StoredImage> image;
};

PreviewCache &previewCache()
{
    static PreviewCache cache;
    return cache;
}

// Only ever shrinks, and a side of 0 means no limit. With side 1000, 4000 x 3000 becomes 1000 x
// 750, while 800 x 600 comes back unchanged; callers compare the result with the input to see
// whether scaling is needed.
QSize fitting(const QSize &size, int side)
{
    return side > 0 && std::max(size.width(), size.height()) > side ? size.scaled(side, side, Qt::KeepAspectRatio)
                                                                    : size;
}

} // namespace

// Every way of making a picture here ends in this call, which files the pointer with its deleter
// so that fromHandle can find it and destroy can release it.
BackgroundPicture *BackgroundPicture::registered(BackgroundPicture *picture)
{
    RecordHandles::add(picture, RecordHandles::Kind::Picture,
                       [](void *object) { delete static_cast<BackgroundPicture *>(object); });
    return picture;
}

// Leaves m_full unset: fullImage compresses the pixels when they are first needed. Null pixels,
// from a failed decode, give a null picture.
BackgroundPicture *BackgroundPicture::fromPixels(Pixels pixels, int orientation)
{
    if (!pixels)
        return nullptr;
    const PicturePixels *library = PicturePixels::instance();
    auto *picture = new BackgroundPicture();
    picture->m_hasTransparency = library->hasTransparency(pixels);
    picture->m_storedSize = library->size(pixels);
    picture->m_pixels = std::move(pixels);
    picture->m_orientation = orientation;
    return registered(picture);
}

BackgroundPicture *BackgroundPicture::create(int32_t width, int32_t height, const unsigned char *firstRow)
{
    // The size is checked before any row is read.
    if (!firstRow || !fits(width, height))
        return nullptr;
    const PicturePixels *library = PicturePixels::instance();
    return library ? fromPixels(library->fromRows(width, height, firstRow), 1) : nullptr;
}

// A JPEG or an embeddable PNG keeps its file bytes, from which storedPixels decodes later; other
// formats are decoded now and only their pixels kept. On failure *status is E_OUTOFMEMORY for a
// size over the bound, otherwise E_INVALIDARG or what the decoder reports.
BackgroundPicture *BackgroundPicture::fromFile(const QByteArray &file, HRESULT *status)
{
    *status = E_INVALIDARG;
    if (file.isEmpty())
        return nullptr;
    JpegHeader jpeg;
    PngChunks png;
    if (JpegHeader::read(file, &jpeg)) {
        // A JPEG is held to the bound at an eighth of its size, rounded up: 20000 x 12000 is
        // checked as 2500 x 1500, 15,000,000 bytes instead of 960,000,000. Decoding it at full
        // size is checked separately in storedPixels.
        if (!fits((jpeg.width + 7) / 8, (jpeg.height + 7) / 8)) {
            *status = E_OUTOFMEMORY;
            return nullptr;
        }
        auto *picture = new BackgroundPicture();
        picture->m_file = file;
        picture->m_storedSize = QSize(jpeg.width, jpeg.height);
        picture->m_orientation = jpeg.orientation;
        picture->m_full = StoredImage::build([&](QPDF &pdf) { return PdfImageCodec::jpegImage(pdf, file, jpeg); });
        *status = S_OK;
        return registered(picture);
    }
    if (PngChunks::read(file, &png) && png.embeddable()) {
        // A preview decodes a PNG whole.
        if (!fits(png.width, png.height)) {
            *status = E_OUTOFMEMORY;
            return nullptr;
        }
        auto *picture = new BackgroundPicture();
        picture->m_file = file;
        picture->m_storedSize = QSize(png.width, png.height);
        picture->m_full = StoredImage::build([&](QPDF &pdf) { return PdfImageCodec::pngImage(pdf, png); });
        *status = S_OK;
        return registered(picture);
    }
    // Anything else is decoded, once; it is placed turned as its metadata says, like a JPEG.
    const PicturePixels *library = PicturePixels::instance();
    if (!library)
        return nullptr;
    int orientation = 1;
    Pixels decoded = library->decodeFile(file, &orientation, status);
    if (!decoded)
        return nullptr;
    return fromPixels(std::move(decoded), orientation);
}

// Makes the same tests in the same order as fromFile and must stay in step with it. The pixel
// bound is not checked, and the size is the one before any turning by orientation.
bool BackgroundPicture::keptAsFile(const QByteArray &file, QSize *storedSize)
{
    JpegHeader jpeg;
    if (JpegHeader::read(file, &jpeg)) {
        *storedSize = QSize(jpeg.width, jpeg.height);
        return true;
    }
    PngChunks png;
    if (PngChunks::read(file, &png) && png.embeddable()) {
        *storedSize = QSize(png.width, png.height);
        return true;
    }
    return false;
}

BackgroundPicture *BackgroundPicture::fromDocument(QPDF &pdf, QPDFObjectHandle image, int orientation,
                                                   const QPDFObjectHandle *decode)
{
    std::shared_ptr<StoredImage> stored = StoredImage::copyOf(image);
    // An image that cannot be copied as it stands is decoded to pixels instead.
    if (!stored) {
        const PicturePixels *library = PicturePixels::instance();
        return library ? fromPixels(library->fromImage(image), orientation) : nullptr;
    }
    // Set on the private copy, so the document's own image keeps its /Decode.
    if (decode)
        stored->setDecode(*decode);
    auto *picture = new BackgroundPicture();
    picture->m_storedSize = stored->size();
    picture->m_hasTransparency = stored->hasMask();
    picture->m_orientation = orientation;
    // A copy changed is no longer the document's own image.
    picture->m_origin = decode ? 0 : pdf.getUniqueId();
    // Together with m_origin this lets imageFor hand back the very same object when painting into
    // the same document; an origin of 0 rules that out.
    picture->m_object = image.getObjGen();
    picture->m_full = std::move(stored);
    return registered(picture);
}

BackgroundPicture *BackgroundPicture::fromHandle(void *handle)
{
    // The cast relies on the kind: registered files only BackgroundPicture pointers under
    // Kind::Picture.
    return static_cast<BackgroundPicture *>(RecordHandles::find(handle, RecordHandles::Kind::Picture));
}

void BackgroundPicture::destroy(void *handle)
{
    // A record's handle may also be a PDF page source: both are released alike.
    RecordHandles::release(handle);
}

int64_t BackgroundPicture::maxPixelBytes()
{
    return g_maxPixelBytes.load();
}

void BackgroundPicture::setMaxPixelBytes(int64_t bytes)
{
    g_maxPixelBytes.store(bytes);
}

// The bound is counted at 4 bytes a pixel. The limit of 2^20 a side is tested first, which keeps
// the 64-bit product at 2^42 or less, so it cannot overflow.
bool BackgroundPicture::fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= (1 << 20) && height <= (1 << 20)
           && width * height * 4 <= g_maxPixelBytes.load();
}

QSize BackgroundPicture::size() const
{
    return PictureOrientation::shownSize(m_orientation, m_storedSize);
}

// Takes the pixels from the cheapest source the picture has: those in memory, else the file, else
// the stored image. They are not turned by the orientation. The result is null when there is no
// library or the decoding fails.
Pixels BackgroundPicture::storedPixels(int side) const
{
    const PicturePixels *library = PicturePixels::instance();
    if (!library)
        return nullptr;
    const QSize target = fitting(m_storedSize, side);
    Pixels pixels;
    if (m_pixels) {
        pixels = m_pixels;
    } else if (!m_file.isEmpty()) {
        // Only a full-size decode is held to the bound here; a reduced one goes ahead.
        if (target == m_storedSize && !fits(m_storedSize.width(), m_storedSize.height()))
            return nullptr;
        // An empty size asks the decoder for the full picture.
        pixels = library->decodeFileAt(m_file, target != m_storedSize ? target : QSize());
    } else {
        std::shared_ptr<StoredImage> full;
        {
            // Held only to copy the pointer, so the decoding does not block other callers.
            std::unique_lock lock(m_mutex);
            full = m_full;
        }
        pixels = full ? full->decode() : nullptr;
    }
    // Pixels from memory or a stored image arrive at full size, and a reduced decode may miss the
    // exact target.
    if (pixels && library->size(pixels) != target)
        pixels = library->scaled(pixels, target);
    return pixels;
}

std::shared_ptr<StoredImage> BackgroundPicture::fullImage() const
{
    // Held during the encoding too, so two threads cannot both compress the same pixels.
    std::unique_lock lock(m_mutex);
    // Pixels are compressed when first painted, once.
    if (!m_full) {
        const PicturePixels *library = PicturePixels::instance();
        m_full = StoredImage::build([&](QPDF &pdf) { return library->encode(pdf, m_pixels, m_hasTransparency); });
    }
    return m_full;
}

// Looks first at this picture's own last preview, then at the shared cache, which also serves a
// new picture made from the same file. The two mutexes are never held together, and the scaling
// runs outside both; two threads may build the same preview, and the later one is kept.
std::shared_ptr<StoredImage> BackgroundPicture::previewImage(int side) const
{
    {
        std::unique_lock lock(m_mutex);
        if (m_preview && m_previewSide == side)
            return m_preview;
    }
    PreviewCache &cache = previewCache();
    std::shared_ptr<StoredImage> preview;
    if (!m_file.isEmpty()) {
        std::unique_lock lock(cache.mutex);
        if (cache.side == side && cache.file == m_file)
            preview = cache.image;
    }
    if (!preview) {
        const Pixels pixels = storedPixels(side);
        if (!pixels)
            return fullImage(); // the preview shows the picture at its full size instead
        const bool alpha = m_hasTransparency;
        // Uncompressed: a preview is written once and read once by the renderer, and
        // copying its samples costs less than inflating them would.
        const PicturePixels *library = PicturePixels::instance();
        preview = StoredImage::build([&](QPDF &pdf) { return library->encode(pdf, pixels, alpha, 0); });
        if (!m_file.isEmpty()) {
            std::unique_lock lock(cache.mutex);
            cache.file = m_file;
            cache.side = side;
            cache.image = preview;
        }
    }
    std::unique_lock lock(m_mutex);
    m_preview = preview;
    m_previewSide = side;
    return preview;
}

// A picture over the limit gets a scaled copy, even if its image is already in `pdf`. Otherwise
// the document's own image is reused if it is still a stream, and a full copy is the last resort.
// Reuse adds nothing to *made, which opaqueImageFor relies on.
QPDFObjectHandle BackgroundPicture::imageFor(QPDF &pdf, int sideLimit, std::vector<QPDFObjectHandle> *made) const
{
    if (fitting(m_storedSize, sideLimit) != m_storedSize)
        return previewImage(sideLimit)->copyInto(pdf, made);
    if (m_origin && m_origin == pdf.getUniqueId()) {
        QPDFObjectHandle own = pdf.getObject(m_object);
        if (own.isStream())
            return own;
    }
    return fullImage()->copyInto(pdf, made);
}

QPDFObjectHandle BackgroundPicture::opaqueImageFor(QPDF &pdf, int sideLimit, std::vector<QPDFObjectHandle> *made) const
{
    if (m_hasTransparency) {
        const Pixels pixels = storedPixels(sideLimit);
        // Failing is the only way out: painting the picture as it is would bring transparency into
        // an opaque form.
        if (!pixels)
            throw std::runtime_error("the picture cannot be decoded to blend it with white");
        const PicturePixels *library = PicturePixels::instance();
        const Pixels opaque = library->overWhite(pixels);
        return StoredImage::build([&](QPDF &store) { return library->encode(store, opaque, false); })
            ->copyInto(pdf, made);
    }
    const size_t before = made->size();
    QPDFObjectHandle image = imageFor(pdf, sideLimit, made);
    // The list grew, so the image is a fresh copy the caller may change.
    if (made->size() > before)
        return image;
    // The document's own image, which its other uses (and an undo) still need as it is.
    std::shared_ptr<StoredImage> copy = StoredImage::copyOf(image);
    if (!copy)
        throw std::runtime_error("the picture refers to more than an image would");
    return copy->copyInto(pdf, made);
}
