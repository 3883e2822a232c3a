// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/textdocumentfixture.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace TextDocumentFixture {

namespace {

// Builds a PDF by painting all pages through one QPainter held open on one QPdfWriter. write()
// sets the first page's size before the painter begins and each later size before newPage(), then
// drawPage() fills the sheet. At 72 dpi one painter unit is one point, so page.size serves
// directly as drawing coordinates.
QPageSize pageSize(const QSizeF &points)
{
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void drawPage(QPainter &painter, const Page &page, int number)
{
    const QRectF all(QPointF(0, 0), page.size);
    painter.fillRect(all, page.paper);
    painter.fillRect(QRectF(20, 20, 40, 40), Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    double y = 90;
    // The number line comes first, so baselines run 90 for "Page n", 110 for lines[0], 130 for
    // lines[1]; long text is not wrapped.
    for (const QString &line : QStringList{QStringLiteral("Page %1").arg(number)} + page.lines) {
        painter.drawText(QPointF(70, y), line);
        y += 20;
    }
    painter.setPen(QPen(QColor(30, 60, 160), 1.5));
    // The strokes narrow downwards: i = 0 runs from x 70 to 200, i = 5 from 120 to 140.
    for (int i = 0; i < 6; ++i)
        painter.drawLine(QPointF(70 + i * 10, page.size.height() - 80), QPointF(200 - i * 12, page.size.height() - 40));
    painter.setBrush(QColor(200, 120, 40));
    painter.drawEllipse(QPointF(page.size.width() - 80, page.size.height() - 80), 25, 25);
}

} // namespace

bool write(const QString &path, const QVector<Page> &pages)
{
    if (pages.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setResolution(72); // paint in points
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(pageSize(pages.first().size));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new size takes effect at the next page, so it must precede newPage().
            writer.setPageSize(pageSize(pages.at(i).size));
            if (!writer.newPage())
                return false;
        }
        drawPage(painter, pages.at(i), i + 1);
    }
    return painter.end();
}

} // namespace TextDocumentFixture
