// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct BackgroundParams;

// Background sources a document takes as files rather than as pixels, asked of its
// IPdfDocument with QueryInterface. A picture handed over as its file's own bytes is
// embedded as given where the PDF can hold it directly (a JPEG, a plain PNG), and decoded
// once, losslessly, otherwise; the caller never needs the pixels. A page of a PDF file is
// imported as it is drawn, its text and vectors kept.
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

    // Makes a page of the PDF file at `path` the record's source (SourceTypePdfPage), kept as
    // vectors: page `page` (1-based) on every page with mapping 0; page by page with
    // mapping 1 (cycling through the file's pages) or 2 (its last page repeated). The
    // handle goes into record->imageData as a picture's does, and is released the same
    // way. *message (when given) gets what went wrong, or what qpdf repaired in the file.
    // E_BOUNDS: the file has no such page; E_ACCESSDENIED: it needs a password;
    // E_INVALIDARG: not a PDF, or damaged beyond repair. On failure the record is unchanged.
    virtual HRESULT attachPdfPage(BackgroundParams *record, const QString &path, int32_t page, uint32_t mapping,
                                  QString *message) = 0;
    // The file, page, mapping and page count of the record's PDF page source, attached or
    // found in the document; E_INVALIDARG when the record holds none.
    virtual HRESULT pdfPageOf(const BackgroundParams *record, QString *path, int32_t *page, uint32_t *mapping,
                              int32_t *pageCount) = 0;
};
