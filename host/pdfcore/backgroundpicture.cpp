// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundpicture.h"

#include "pdfcore/jpegheader.h"
#include "pdfcore/paperblend.h"
#include "pdfcore/pdfimagecodec.h"
#include "pdfcore/pictureorientation.h"
#include "pdfcore/pngchunks.h"
#include "pdfcore/recordhandles.h"
#include "pdfcore/storedimage.h"
#include "picture/pictureacceptance.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <atomic>
#include <stdexcept>
#include <cstring>

namespace {

// The bound the dialog and the command line check a picture file against before it comes here.
std::atomic<int64_t> g_maxPixelBytes{PictureAcceptance::kMaxPixelBytes};

bool fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= (1 << 20) && height <= (1 << 20)
           && width * height * 4 <= g_maxPixelBytes.load();
}

bool anyTransparent(const QImage &image)
{
    if (image.format() == QImage::Format_RGBA64) {
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgba64 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (!row[x].isOpaque())
                    return true;
            }
        }
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// The preview's copy of the last picture file it showed: the dialog hands the same file
// over again at every refresh, and scaling it down is most of a refresh's cost.
struct PreviewCache
{
    std::mutex mutex;
    QByteArray file;
    int side = 0;
    std::shared_ptr<StoredImage> image;
};

PreviewCache &previewCache()
{
    static PreviewCache cache;
    return cache;
}

QSize fitting(const QSize &size, int side)
{
    return side > 0 && std::max(size.width(), size.height()) > side ? size.scaled(side, side, Qt::KeepAspectRatio)
                                                                    : size;
}

} // namespace

BackgroundPicture *BackgroundPicture::registered(BackgroundPicture *picture)
{
    RecordHandles::add(picture, RecordHandles::Kind::Picture,
                       [](void *object) { delete static_cast<BackgroundPicture *>(object); });
    return picture;
}

BackgroundPicture *BackgroundPicture::fromPixels(QImage image, int orientation)
{
    if (image.isNull() || !fits(image.width(), image.height()))
        return nullptr;
    // 16 bits a channel are kept as they are, while twice the bytes fit the bound.
    const bool deep = (image.depth() == 64 || image.format() == QImage::Format_Grayscale16)
                      && fits(int64_t(image.width()) * 2, image.height());
    QImage copy = image.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    if (copy.isNull())
        return nullptr;
    copy.detach();
    auto *picture = new BackgroundPicture();
    picture->m_hasTransparency = anyTransparent(copy);
    picture->m_storedSize = copy.size();
    picture->m_pixels = std::move(copy);
    picture->m_orientation = orientation;
    return registered(picture);
}

BackgroundPicture *BackgroundPicture::create(int32_t width, int32_t height, const unsigned char *firstRow)
{
    if (!firstRow || !fits(width, height))
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), firstRow + size_t(y) * rowBytes, rowBytes);
    return fromPixels(std::move(image), 1);
}

BackgroundPicture *BackgroundPicture::create(const QImage &image)
{
    return fromPixels(image, 1);
}

BackgroundPicture *BackgroundPicture::fromFile(const QByteArray &file, HRESULT *status)
{
    *status = E_INVALIDARG;
    if (file.isEmpty())
        return nullptr;
    JpegHeader jpeg;
    PngChunks png;
    if (JpegHeader::read(file, &jpeg)) {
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
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize announced = reader.size();
    if (announced.isValid() && !fits(announced.width(), announced.height())) {
        *status = E_OUTOFMEMORY;
        return nullptr;
    }
    const int orientation = PictureOrientation::fromTag(int(reader.transformation()) + 1);
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;
    BackgroundPicture *picture = fromPixels(decoded, orientation);
    *status = picture ? S_OK : E_OUTOFMEMORY;
    return picture;
}

BackgroundPicture *BackgroundPicture::fromDocument(QPDF &pdf, QPDFObjectHandle image, int orientation,
                                                   const QPDFObjectHandle *decode)
{
    std::shared_ptr<StoredImage> stored = StoredImage::copyOf(image);
    if (!stored)
        return fromPixels(PdfImageCodec::decode(image), orientation);
    if (decode)
        stored->setDecode(*decode);
    auto *picture = new BackgroundPicture();
    picture->m_storedSize = stored->size();
    picture->m_hasTransparency = stored->hasMask();
    picture->m_orientation = orientation;
    // A copy changed is no longer the document's own image.
    picture->m_origin = decode ? 0 : pdf.getUniqueId();
    picture->m_object = image.getObjGen();
    picture->m_full = std::move(stored);
    return registered(picture);
}

BackgroundPicture *BackgroundPicture::fromHandle(void *handle)
{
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

QSize BackgroundPicture::size() const
{
    return PictureOrientation::shownSize(m_orientation, m_storedSize);
}

QImage BackgroundPicture::image() const
{
    return PictureOrientation::upright(storedPixels(0), m_orientation);
}

QImage BackgroundPicture::storedPixels(int side) const
{
    const QSize target = fitting(m_storedSize, side);
    QImage pixels;
    if (!m_pixels.isNull()) {
        pixels = m_pixels;
    } else if (!m_file.isEmpty()) {
        QByteArray bytes = m_file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        if (target != m_storedSize)
            reader.setScaledSize(target); // a JPEG decodes at a fraction of its size
        else if (!fits(m_storedSize.width(), m_storedSize.height()))
            return QImage();
        pixels = reader.read().convertToFormat(QImage::Format_ARGB32);
    } else {
        std::shared_ptr<StoredImage> full;
        {
            std::unique_lock lock(m_mutex);
            full = m_full;
        }
        pixels = full ? full->decode() : QImage();
    }
    if (!pixels.isNull() && pixels.size() != target)
        pixels = pixels.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixels;
}

std::shared_ptr<StoredImage> BackgroundPicture::fullImage() const
{
    std::unique_lock lock(m_mutex);
    // Pixels are compressed when first painted, once.
    if (!m_full)
        m_full = StoredImage::build([&](QPDF &pdf) { return PdfImageCodec::encode(pdf, m_pixels, m_hasTransparency); });
    return m_full;
}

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
        const QImage pixels = storedPixels(side);
        if (pixels.isNull())
            return fullImage(); // the preview shows the picture at its full size instead
        const bool alpha = m_hasTransparency;
        // Uncompressed: a preview is written once and read once by the renderer, and
        // copying its samples costs less than inflating them would.
        preview = StoredImage::build([&](QPDF &pdf) { return PdfImageCodec::encode(pdf, pixels, alpha, 0); });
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
        const QImage pixels = storedPixels(sideLimit);
        if (pixels.isNull())
            throw std::runtime_error("the picture cannot be decoded to blend it with white");
        const QImage opaque = PaperBlend::overWhite(pixels);
        return StoredImage::build([&](QPDF &store) { return PdfImageCodec::encode(store, opaque, false); })
            ->copyInto(pdf, made);
    }
    const size_t before = made->size();
    QPDFObjectHandle image = imageFor(pdf, sideLimit, made);
    if (made->size() > before)
        return image;
    // The document's own image, which its other uses (and an undo) still need as it is.
    std::shared_ptr<StoredImage> copy = StoredImage::copyOf(image);
    if (!copy)
        throw std::runtime_error("the picture refers to more than an image would");
    return copy->copyInto(pdf, made);
}
