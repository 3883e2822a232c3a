#include "pdfcore/backgroundpicture.h"

#include <mutex>

#include <atomic>
#include <cstring>
#include <unordered_set>

namespace {

std::atomic<int64_t> g_maxPixelBytes{int64_t(256) * 1024 * 1024};

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<void *> &registry()
{
    static std::unordered_set<void *> live;
    return live;
}

bool fits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= (1 << 20) && height <= (1 << 20)
           && width * height * 4 <= g_maxPixelBytes.load();
}

bool anyTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

} // namespace

BackgroundPicture::BackgroundPicture(QImage image)
    : m_image(std::move(image)), m_hasTransparency(anyTransparent(m_image))
{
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
    auto *picture = new BackgroundPicture(std::move(image));
    std::unique_lock lock(registryMutex());
    registry().insert(picture);
    return picture;
}

BackgroundPicture *BackgroundPicture::create(const QImage &image)
{
    if (image.isNull() || !fits(image.width(), image.height()))
        return nullptr;
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    if (copy.isNull())
        return nullptr;
    copy.detach();
    auto *picture = new BackgroundPicture(std::move(copy));
    std::unique_lock lock(registryMutex());
    registry().insert(picture);
    return picture;
}

BackgroundPicture *BackgroundPicture::fromHandle(void *handle)
{
    std::unique_lock lock(registryMutex());
    return registry().count(handle) ? static_cast<BackgroundPicture *>(handle) : nullptr;
}

void BackgroundPicture::destroy(void *handle)
{
    {
        std::unique_lock lock(registryMutex());
        if (!registry().erase(handle))
            return;
    }
    delete static_cast<BackgroundPicture *>(handle);
}

int64_t BackgroundPicture::maxPixelBytes()
{
    return g_maxPixelBytes.load();
}

void BackgroundPicture::setMaxPixelBytes(int64_t bytes)
{
    g_maxPixelBytes.store(bytes);
}
