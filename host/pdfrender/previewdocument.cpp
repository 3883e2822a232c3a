// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/previewdocument.h"

#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfpagerenderer.h"

#include <mutex>

// Renders pages of a held document, with one mutex keeping rendering, queries and close() apart.
// After close(), or when built on a null document, there is no renderer and both render calls
// answer 0.
PreviewDocument::PreviewDocument(PdfDocument *document)
    : m_document(ComPtr<PdfDocument>::borrow(document)),
      m_renderer(document ? std::make_unique<PdfPageRenderer>(document) : nullptr)
{
}

PreviewDocument::~PreviewDocument() = default;

int32_t PreviewDocument::isRenderable()
{
    std::unique_lock lock(m_mutex);
    return m_renderer && m_renderer->isRenderable() ? 1 : 0;
}

int32_t PreviewDocument::renderPage(int32_t page, const QColor &background, QImage *image, const QRectF &target,
                                    bool keepAspect)
{
    std::unique_lock lock(m_mutex);
    if (!image || !m_renderer)
        return 0;
    // Only the size of target counts, not its position. On failure *image keeps its old content.
    QImage rendered = m_renderer->renderToFit(page, target.size(), background, keepAspect);
    if (rendered.isNull())
        return 0;
    *image = rendered;
    return 1;
}

void PreviewDocument::close()
{
    std::unique_lock lock(m_mutex);
    // The renderer was built on the document's pointer, so it goes before the reference is
    // released.
    m_renderer.reset();
    m_document.reset();
}

IPdfDocument *PreviewDocument::pdfDocument()
{
    std::unique_lock lock(m_mutex);
    return m_document.get();
}
