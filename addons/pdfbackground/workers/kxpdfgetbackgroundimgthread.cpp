// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfgetbackgroundimgthread.h"

#include "hostaccess/pdfcoreaccess.h"

#include "interfaces/ipreviewdocument.h"
#include "record/backgroundparams.h"

#include <QRectF>

#include <vector>

KxPdfGetBackGroundImgThread::KxPdfGetBackGroundImgThread(const QSize &previewSize, IPreviewDocument *previewDocument,
                                                         KxPdfBackGroundMode mode, IPdfDocument *previewPdfDocument,
                                                         std::unique_ptr<BackgroundParams> record, bool drawBackground,
                                                         bool applyBackground, QObject *parent)
    : KxPdfBackGroundThread(parent), m_previewSize(previewSize), m_previewDocument(previewDocument), m_mode(mode),
      m_previewPdfDocument(previewPdfDocument), m_record(std::move(record)),
      m_activeDocument(PdfCoreAccess::activeDocument()), m_drawBackground(drawBackground),
      m_applyBackground(applyBackground)
{
}

void KxPdfGetBackGroundImgThread::prepare(const QSize &size, IPreviewDocument *document, IPdfDocument *pdf,
                                          std::unique_ptr<BackgroundParams> copy, bool draw, bool apply)
{
    m_previewSize = size;
    m_previewDocument = document;
    m_previewPdfDocument = pdf;
    m_record = std::move(copy);
    m_drawBackground = draw;
    m_applyBackground = apply;
    m_activeDocument = PdfCoreAccess::activeDocument();
}

// The copy's picture handle belongs to the record it was copied from: freeing the
// copy never releases it.
KxPdfGetBackGroundImgThread::~KxPdfGetBackGroundImgThread() = default;

void KxPdfGetBackGroundImgThread::drawOnPreviewPage()
{
    if (!m_record || !m_previewPdfDocument)
        return;
    m_record->pageIndex2 = -1;
    m_record->pageIndex1 = -1;
    m_record->evenPages = 1;
    m_record->oddPages = 1;
    // No pages: the record's page fields, all pages of the one-page copy. The delete's
    // changed pages are its own: the add must not take them as the pages to draw on.
    const std::vector<int32_t> allPages;
    // The extracted page still carries the document's current background.
    if (m_mode == UpdateMode) {
        std::vector<int32_t> changed;
        m_previewPdfDocument->deleteBackgroundPreview(m_record.get(), allPages, changed, nullptr);
    }
    if (!(m_record->sourceType == SourceTypePicture && !m_record->imageData))
        m_previewPdfDocument->addBackgroundPreview(m_record.get(), allPages, nullptr);
}

void KxPdfGetBackGroundImgThread::run()
{
    if (m_applyBackground && m_drawBackground)
        drawOnPreviewPage();
    if (!m_activeDocument) {
        emit getBackGroundFinished(QImage());
        return;
    }
    QImage image;
    const QRectF target(0, 0, m_previewSize.width(), m_previewSize.height());
    // A page that does not render still ends the dialog's busy state, with a null image.
    if (!m_previewDocument || m_previewDocument->isRenderable() == 0
        || m_previewDocument->renderPage(0, Qt::white, &image, target, true) == 0)
        image = QImage();
    emit getBackGroundFinished(image);
}
