#pragma once

#include "base/kunknown.h"

#include <QByteArray>

#include <cstdint>

struct BackgroundParams;

// Background sources a document takes as files rather than as pixels, asked of its
// IPdfDocument with QueryInterface. A picture handed over as its file's own bytes is
// embedded as given where the PDF can hold it directly (a JPEG, a plain PNG), and decoded
// once, losslessly, otherwise; the caller never needs the pixels.
struct IPdfBackgroundSources : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{4223C1EA-349C-41F7-B3D5-3AE8AA077FD0}");

    // Takes a copy of a picture file's bytes into a picture the core owns and puts its
    // handle into record->imageData, replacing any earlier one (released as attachPicture's
    // are, through IPdfDocument::releasePicture). The bytes are copied, so the file may
    // change or go afterwards. *width and *height (when given) receive the picture's size
    // as it is shown, an EXIF orientation applied.
    // E_INVALIDARG: no picture the core can read; E_OUTOFMEMORY: over the core's pixel bound.
    virtual HRESULT attachPictureFile(BackgroundParams *record, const QByteArray &fileBytes, int32_t *width,
                                      int32_t *height) = 0;
};
