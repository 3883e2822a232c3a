// SPDX-License-Identifier: GPL-3.0-or-later
#define POINTERHOLDER_TRANSITION 4
#include "support/letterheadfixture.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace LetterheadFixture {

namespace {

// A small picture with some detail, so it is stored as an image and not as a fill.
QImage smallPicture()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    // Darkens every third pixel of the top row, eight in all.
    for (int i = 0; i < 24; i += 3)
        image.setPixel(i, 0, qRgb(0, 200, 0));
    return image;
}

// Rewrites the finished PDF with a note on its first page. An exception from qpdf ends in a
// warning and false.
bool addAnnotation(const QString &path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle page = pdf.getAllPages().at(0);
        // PDF coordinates count upwards from the bottom: on an A4 page, 842 points high, the
        // note's top edge at 770 lies 72 points below the page's top.
        QPDFObjectHandle note = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Text /Rect [500 750 520 770] /Contents (a note on the letterhead) >>"));
        page.replaceKey("/Annots", QPDFObjectHandle::newArray({note}));
        // qpdf reads objects from the source file while it writes, so the output needs a file of
        // its own.
        const QByteArray out = QFile::encodeName(path + ".tmp");
        QPDFWriter writer(pdf, out.constData());
        writer.write();
        // QFile::rename() does not replace an existing file, so the old one has to go first.
        QFile::remove(path);
        return QFile::rename(path + ".tmp", path);
    } catch (const std::exception &e) {
        qWarning("letterhead %s: %s", qPrintable(path), e.what());
        return false;
    }
}

} // namespace

QString headingOf(int page)
{
    return QStringLiteral("Letterhead of the Example Works, sheet %1").arg(page);
}

bool write(const QString &path, int pages, bool withAnnotation)
{
    {
        // The enclosing block ends the writer's life before addAnnotation() opens the same file,
        // which must be complete by then.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the page corner from which the header's
        // constants are measured.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72); // one device unit per point
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        for (int n = 1; n <= pages; ++n) {
            // The writer starts out with a page, so a call for the first sheet would leave a blank
            // one.
            if (n > 1)
                writer.newPage();
            painter.fillRect(QRectF(kLogoLeft, kLogoTop, kLogoSide, kLogoSide), QColor(0, 0, 255));
            painter.drawImage(QRectF(kPictureLeft, kLogoTop, kPictureSide, kPictureSide), smallPicture());
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The point is the text's baseline, at 36 + 72 + 24 = 132 points from the top.
            painter.drawText(QPointF(kLogoLeft, kLogoTop + kLogoSide + 24), headingOf(n));
        }
        painter.end();
    }
    return !withAnnotation || addAnnotation(path);
}

} // namespace LetterheadFixture
