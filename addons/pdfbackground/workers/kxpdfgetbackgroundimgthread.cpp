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
    : KxpdfBackGroundThread(parent), previewSize(previewSize), previewDocument(previewDocument), mode(mode),
      previewPdfDocument(previewPdfDocument), record(std::move(record)),
      activeDocument(PdfCoreAccess::activeDocument()), drawBackground(drawBackground), applyBackground(applyBackground)
{
}

void KxPdfGetBackGroundImgThread::prepare(const QSize &size, IPreviewDocument *document, IPdfDocument *pdf,
                                          std::unique_ptr<BackgroundParams> copy, bool draw, bool apply)
{
    previewSize = size;
    previewDocument = document;
    previewPdfDocument = pdf;
    record = std::move(copy);
    drawBackground = draw;
    applyBackground = apply;
    activeDocument = PdfCoreAccess::activeDocument();
}

// The copy's picture handle belongs to the record it was copied from: freeing the
// copy never releases it.
KxPdfGetBackGroundImgThread::~KxPdfGetBackGroundImgThread() = default;

void KxPdfGetBackGroundImgThread::drawOnPreviewPage()
{
    if (!record || !previewPdfDocument)
        return;
    record->pageIndex2 = -1;
    record->pageIndex1 = -1;
    record->evenPages = 1;
    record->oddPages = 1;
    // No pages: the record's page fields, all pages of the one-page copy. The delete's
    // changed pages are its own: the add must not take them as the pages to draw on.
    const std::vector<int32_t> allPages;
    // The extracted page still carries the document's current background.
    if (mode == UpdateMode) {
        std::vector<int32_t> changed;
        previewPdfDocument->deleteBackgroundPreview(record.get(), allPages, changed, nullptr);
    }
    if (!(record->sourceType == SourceTypePicture && !record->imageData))
        previewPdfDocument->addBackgroundPreview(record.get(), allPages, nullptr);
}

void KxPdfGetBackGroundImgThread::run()
{
    if (applyBackground && drawBackground)
        drawOnPreviewPage();
    if (!activeDocument) {
        emit getBackGroundFinished(QImage());
        return;
    }
    QImage image;
    const QRectF target(0, 0, previewSize.width(), previewSize.height());
    // A page that does not render still ends the dialog's busy state, with a null image.
    if (!previewDocument || previewDocument->isRenderable() == 0
        || previewDocument->renderPage(0, Qt::white, &image, target, true) == 0)
        image = QImage();
    emit getBackGroundFinished(image);
}
