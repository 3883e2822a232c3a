// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QColor>
#include <QImage>
#include <QRectF>

struct IPdfDocument;

// A PDF opened in memory for the settings dialog's preview. Every call takes the
// document's own lock: the preview worker renders while the GUI thread closes it.
struct IPreviewDocument : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{476187DF-AFE4-4232-8E85-E51F135FBD31}");

    // Non-zero when pages can be drawn (the renderer took the document).
    virtual int32_t isRenderable() = 0;
    // Renders `page` on `background` into *image, fitting `target`; non-zero when the image is filled.
    virtual int32_t renderPage(int32_t page, const QColor &background, QImage *image, const QRectF &target,
                               bool keepAspect) = 0;
    // Lets the document go; later calls render nothing. Safe to call twice.
    virtual void close() = 0;
    // The document itself, borrowed; null once closed.
    virtual IPdfDocument *pdfDocument() = 0;
};
