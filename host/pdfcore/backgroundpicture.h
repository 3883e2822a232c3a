#pragma once

#include <QImage>

#include <cstdint>

// The picture a record's imageData points to: the core's own copy of the pixels, as
// non-premultiplied ARGB32. Handles are registered, so releasing one the core did not
// make (or one already released) does no harm.
class BackgroundPicture
{
public:
    // Copies width x height pixels whose rows follow each other without gaps. Null when
    // the size is invalid or the pixel buffer would exceed maxPixelBytes().
    static BackgroundPicture *create(int32_t width, int32_t height, const unsigned char *firstRow);
    static BackgroundPicture *create(const QImage &image);
    // The picture behind a handle, or null for a handle that is not a live picture.
    static BackgroundPicture *fromHandle(void *handle);
    static void destroy(void *handle);

    // The largest pixel buffer a picture may have; a guard against pictures that would
    // exhaust memory. 256 MiB unless changed.
    static int64_t maxPixelBytes();
    static void setMaxPixelBytes(int64_t bytes);

    const QImage &image() const { return m_image; }
    bool hasTransparency() const { return m_hasTransparency; }

private:
    explicit BackgroundPicture(QImage image);
    ~BackgroundPicture() = default;

    QImage m_image;
    bool m_hasTransparency = false;
};
