// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipreviewdocument.h"

#include "base/comptr.h"
#include "base/kunknownimpl.h"

#include <mutex>

#include <memory>

class PdfDocument;
class PdfPageRenderer;

// A document opened for the settings dialog's preview: the file is read into memory,
// the preview worker changes that copy, and renderPage shows the changed copy.
class PreviewDocument : public KUnknownImpl<IPreviewDocument>
{
public:
    explicit PreviewDocument(PdfDocument *document); // holds a reference

    int32_t isRenderable() override;
    int32_t renderPage(int32_t page, const QColor &background, QImage *image, const QRectF &target,
                       bool keepAspect) override;
    void close() override;
    // Borrowed; null after close().
    IPdfDocument *pdfDocument() override;

protected:
    ~PreviewDocument() override;

private:
    std::mutex m_mutex;
    ComPtr<PdfDocument> m_document;
    std::unique_ptr<PdfPageRenderer> m_renderer;
};
