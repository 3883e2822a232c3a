// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentprinter.h"

#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfpagerenderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentPrinter", text);
}

// Where a page of `size` pixels lands on the paper: as large as fits, centred.
QRectF fitted(const QSize &size, const QRectF &paper)
{
    QSizeF scaled(size);
    scaled.scale(paper.size(), Qt::KeepAspectRatio);
    return QRectF(paper.left() + (paper.width() - scaled.width()) / 2,
                  paper.top() + (paper.height() - scaled.height()) / 2, scaled.width(), scaled.height());
}
} // namespace

DocumentPrinter::DocumentPrinter(PdfDocument *document) : m_document(document) {}

bool DocumentPrinter::print(QPrinter *printer, const Progress &progress, QString *errorMessage, bool *cancelled)
{
    *cancelled = false;
    const int count = m_document ? m_document->pageCount() : 0;
    if (count <= 0) {
        *errorMessage = tr("There are no pages to print.");
        return false;
    }
    int first = 0;
    int last = count - 1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::min(printer->fromPage(), count) - 1;
        last = std::clamp(printer->toPage() > 0 ? printer->toPage() : count, first + 1, count) - 1;
    }
    // Its own renderer: printing never waits for the view's pictures, nor they for it.
    PdfPageRenderer renderer(m_document);
    const double dpi = std::min(printer->resolution(), kMaximumDpi);
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer)) {
        *errorMessage = tr("The printer refused the job.");
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int total = last - first + 1;
    for (int page = first; page <= last; ++page) {
        QString error;
        const QImage image = renderer.render(page, dpi, &error);
        if (image.isNull()) {
            *errorMessage = tr("Page %1 cannot be printed. %2").arg(page + 1).arg(error);
            printer->abort();
            return false;
        }
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        painter.drawImage(fitted(image.size(), QRectF(QPointF(0, 0), paper.size())), image);
        if (progress && !progress(page - first + 1, total)) {
            *cancelled = true;
            *errorMessage = tr("Printing was stopped.");
            printer->abort();
            return false;
        }
        if (page < last && !printer->newPage()) {
            *errorMessage = tr("The printer refused page %1.").arg(page + 2);
            printer->abort();
            return false;
        }
    }
    if (!painter.end()) {
        *errorMessage = tr("The printer could not finish the job.");
        return false;
    }
    return true;
}
