// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfbackgroundsources.h"

class PdfDocument;

// The document's answer for pictures handed over as files, and for pages of PDF files. It is a part of its
// document and counts references on the document's behalf.
class PdfPictureSources final : public IPdfBackgroundSources
{
public:
    explicit PdfPictureSources(PdfDocument *owner) : m_owner(owner) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT attachPictureFile(BackgroundParams *record, const QByteArray &fileBytes, int32_t *width,
                              int32_t *height) override;
    HRESULT attachPdfPage(BackgroundParams *record, const QString &path, int32_t page, uint32_t mapping,
                          QString *message) override;
    HRESULT pdfPageOf(const BackgroundParams *record, QString *path, int32_t *page, uint32_t *mapping,
                      int32_t *pageCount) override;

private:
    PdfDocument *m_owner; // the document this is a part of
};
