// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfpagerenderer.h"

#include "pdfcore/pdfdocument.h"

#include <QCoreApplication>
#include <mutex>
#include <QPainter>

#include <poppler-qt5.h>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfPageRenderer", text);
}

void setError(QString *out, const QString &text)
{
    if (out)
        *out = text;
}

} // namespace

PdfPageRenderer::PdfPageRenderer(PdfDocument *document) : m_document(ComPtr<PdfDocument>::borrow(document)) {}

PdfPageRenderer::~PdfPageRenderer() = default;

bool PdfPageRenderer::ensureLoaded(QString *errorMessage)
{
    if (!m_document) {
        setError(errorMessage, tr("There is no document to show."));
        return false;
    }
    const quint64 revision = m_document->revision();
    if (m_poppler && m_loadedRevision == revision)
        return true;
    m_poppler.reset();
    const QByteArray bytes = m_document->renderSnapshot(errorMessage);
    if (bytes.isEmpty())
        return false;
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(bytes));
    if (!doc || doc->isLocked()) {
        setError(errorMessage, tr("The pages cannot be shown."));
        return false;
    }
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    doc->setRenderHint(Poppler::Document::TextHinting, true);
    m_poppler = std::move(doc);
    m_loadedRevision = revision;
    return true;
}

QImage PdfPageRenderer::renderLocked(int page, double xdpi, double ydpi, const QColor &paper, QString *errorMessage)
{
    if (!ensureLoaded(errorMessage))
        return QImage();
    if (page < 0 || page >= m_poppler->numPages()) {
        setError(errorMessage, tr("There is no page %1.").arg(page + 1));
        return QImage();
    }
    std::unique_ptr<Poppler::Page> p(m_poppler->page(page));
    if (!p) {
        setError(errorMessage, tr("Page %1 cannot be shown.").arg(page + 1));
        return QImage();
    }
    m_poppler->setPaperColor(paper);
    QImage image = p->renderToImage(xdpi, ydpi);
    if (image.isNull())
        setError(errorMessage, tr("Page %1 cannot be shown.").arg(page + 1));
    return image;
}

QImage PdfPageRenderer::render(int page, double dpi, QString *errorMessage)
{
    std::unique_lock lock(m_mutex);
    return renderLocked(page, dpi, dpi, Qt::white, errorMessage);
}

QImage PdfPageRenderer::renderToFit(int page, const QSizeF &target, const QColor &paper, bool keepAspect,
                                    QString *errorMessage)
{
    std::unique_lock lock(m_mutex);
    const QSize size = target.toSize();
    if (size.width() <= 0 || size.height() <= 0) {
        setError(errorMessage, tr("The picture size is empty."));
        return QImage();
    }
    if (!ensureLoaded(errorMessage))
        return QImage();
    if (page < 0 || page >= m_poppler->numPages()) {
        setError(errorMessage, tr("There is no page %1.").arg(page + 1));
        return QImage();
    }
    std::unique_ptr<Poppler::Page> p(m_poppler->page(page));
    if (!p)
        return QImage();
    const QSizeF points = p->pageSizeF(); // as shown, /Rotate applied
    if (points.width() <= 0 || points.height() <= 0)
        return QImage();
    double xdpi = 72.0 * size.width() / points.width();
    double ydpi = 72.0 * size.height() / points.height();
    if (keepAspect)
        xdpi = ydpi = std::min(xdpi, ydpi);
    QImage rendered = renderLocked(page, xdpi, ydpi, paper, errorMessage);
    if (rendered.isNull())
        return rendered;
    if (rendered.size() == size)
        return rendered;
    // Rounding in poppler may give a pixel more or less; the caller asked for this size.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(paper);
    QPainter painter(&out);
    if (keepAspect) {
        const QSize fitted = rendered.size().boundedTo(size);
        painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), rendered,
                          QRect(QPoint(0, 0), fitted));
    } else {
        painter.drawImage(QRect(QPoint(0, 0), size), rendered);
    }
    painter.end();
    return out;
}

bool PdfPageRenderer::isRenderable()
{
    std::unique_lock lock(m_mutex);
    return ensureLoaded(nullptr) && m_poppler->numPages() > 0;
}
