// SPDX-License-Identifier: GPL-3.0-or-later
// The printing benchmark's probe (bench/print.sh):
//   printprobe make OUT PAGES          a manual of text, tables and vector figures
//   printprobe print IN FIRST LAST OUT pages FIRST..LAST (1-based) of IN printed to the
//                                      PDF file OUT on A4, as the editor prints them
// "print" says how long opening and printing took.

#include "app/documentprinter.h"

#include "pdfcore/pdfdocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Both sentence() and drawFigure() draw from this table with std::size as the bound, so words can
// be added freely, but a new count shifts the random picks and gives a different manual for the
// same PAGES.
const char *const kWords[] = {"printer", "page",   "sheet",  "paper",   "the",    "of",     "and",     "a",
                              "margin",  "driver", "queue",  "job",     "is",     "in",     "that",    "colour",
                              "duplex",  "tray",   "option", "setting", "vector", "font",   "glyph",   "outline",
                              "scale",   "rotate", "centre", "border",  "range",  "copies", "collate", "resolution"};

// `words` must be at least 1, because the first character is upper-cased without a check for an
// empty string. The words come from the caller's generator, so each call moves the sequence on for
// whatever is drawn next.
QString sentence(QRandomGenerator &random, int words)
{
    QString out;
    for (int i = 0; i < words; ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += QLatin1String(kWords[random.bounded(int(std::size(kWords)))]);
    }
    out[0] = out[0].toUpper();
    return out + QLatin1Char('.');
}

void drawFigure(QPainter &p, const QRectF &box, int seed)
{
    // The figure has its own generator, seeded with the page number: it looks the same for a given
    // page and takes nothing from the sequence that the text and tables share.
    QRandomGenerator random{quint32(seed)};
    p.save();
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    QLinearGradient ground(box.topLeft(), box.bottomRight());
    ground.setColorAt(0, QColor(235, 242, 250));
    ground.setColorAt(1, QColor(210, 225, 245));
    p.setBrush(ground);
    p.drawRoundedRect(box, 6, 6);
    // A flow of boxes joined by curves, as a manual's diagrams are.
    for (int i = 0; i < 5; ++i) {
        // With the 475-wide box that drawPage() passes, nodes start 89 apart ((475 - 30) / 5) and
        // are 70 wide, which leaves gaps of 19. The random drop of 0 to 59 puts the lowest node
        // edge at 109 of the 150 height.
        const QRectF node(box.left() + 15 + i * (box.width() - 30) / 5, box.top() + 20 + random.bounded(60), 70, 30);
        p.setBrush(QColor::fromHsv(i * 50, 90, 240));
        p.drawRect(node);
        p.drawText(node, Qt::AlignCenter, QLatin1String(kWords[random.bounded(int(std::size(kWords)))]));
        if (i > 0) {
            QPainterPath link;
            // 30 left of this node is 11 inside the previous one, so the curve starts on top of
            // that box, at the figure's mid height whatever the box's own height.
            link.moveTo(node.left() - 30, box.center().y());
            link.cubicTo(node.left() - 15, box.top(), node.left(), box.bottom(), node.left(), node.center().y());
            // drawPath() would otherwise fill the open curve with the node's colour. The last link
            // also leaves the brush off for the wave below, which needs it so.
            p.setBrush(Qt::NoBrush);
            p.drawPath(link);
        }
    }
    QPainterPath wave;
    wave.moveTo(box.left(), box.bottom() - 30);
    // The seed shifts the phase, so each figure's wave differs. The path starts on the centre line
    // and its first segment, at x = 0, goes straight up or down to the sine.
    for (double x = 0; x <= box.width(); x += 4)
        wave.lineTo(box.left() + x, box.bottom() - 30 - 18 * std::sin(x / 25.0 + seed));
    p.setPen(QPen(QColor(200, 60, 40), 1.4));
    p.drawPath(wave);
    p.restore();
}

void drawTable(QPainter &p, const QRectF &box, QRandomGenerator &random)
{
    const int rows = 6;
    const int columns = 4;
    const double h = box.height() / rows;
    const double w = box.width() / columns;
    p.save();
    p.setPen(QPen(Qt::black, 0.5));
    for (int r = 0; r < rows; ++r) {
        // The header's grey goes down before the row's cells, so that their outlines and text stay
        // on top of it.
        if (r == 0)
            p.fillRect(QRectF(box.left(), box.top(), box.width(), h), QColor(225, 225, 225));
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(box.left() + c * w, box.top() + r * h, w, h);
            p.drawRect(cell);
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       r == 0 ? QStringLiteral("Column %1").arg(c + 1) : QString::number(random.bounded(10000)));
        }
    }
    p.restore();
}

void drawPage(QPainter &p, int number, QRandomGenerator &random)
{
    QFont heading(QStringLiteral("DejaVu Sans"));
    heading.setPixelSize(16);
    heading.setBold(true);
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(10);
    QFont code(QStringLiteral("DejaVu Sans Mono"));
    code.setPixelSize(9);
    p.setFont(heading);
    p.drawText(QPointF(60, 70), QStringLiteral("%1. %2").arg(number).arg(sentence(random, 3)));
    p.setFont(body);
    double y = 100;
    // Every third page has a figure and every fourth, from page 1, a table; page 9 is the first
    // with both (9 % 3 == 0, 9 % 4 == 1).
    const bool figure = number % 3 == 0;
    const bool table = number % 4 == 1;
    while (y < 780) {
        // The text advances by 13, less than the 20-wide window, so a line cannot step over it.
        // From 100 the sixteenth step gives y = 308; the figure then moves y to 473, past the
        // window, so it is drawn once.
        if (figure && y > 300 && y < 320) {
            drawFigure(p, QRectF(60, y, 475, 150), number);
            y += 165;
            continue;
        }
        // Without a figure y arrives here at 503, after one at 512 (473 + 3 * 13). Either way the
        // 125 added leaves the window, so there is one table a page. A change to the line step or
        // the figure's advance must still land inside it.
        if (table && y > 500 && y < 520) {
            drawTable(p, QRectF(60, y, 475, 110), random);
            y += 125;
            continue;
        }
        // About one line in twelve is set as a command in the monospaced font; the body font is
        // put back at once, as the other lines and the page number rely on it.
        if (random.bounded(12) == 0) {
            p.setFont(code);
            p.drawText(QPointF(80, y), QStringLiteral("lp -d printer -o sides=%1 file.pdf").arg(random.bounded(99)));
            p.setFont(body);
        } else {
            p.drawText(QPointF(60, y), sentence(random, 11 + random.bounded(4)));
        }
        y += 13;
    }
    p.setPen(QPen(Qt::gray, 0.5));
    p.drawLine(QPointF(60, 800), QPointF(535, 800));
    p.setPen(Qt::black);
    p.drawText(QPointF(290, 815), QString::number(number));
}

int make(const QString &out, int pages)
{
    QPdfWriter writer(out);
    // At 72 dots per inch one painter unit is one point, so the fixed coordinates in drawPage()
    // fit an A4 page of about 595 x 842.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fixed seed makes the text repeat from run to run. One generator serves all pages in order,
    // so a shorter manual has the same content as the first pages of a longer one.
    QRandomGenerator random(615);
    for (int page = 1; page <= pages; ++page) {
        // The painter already starts on page 1; a new page before it would leave an empty sheet in
        // front.
        if (page > 1)
            writer.newPage();
        drawPage(painter, page, random);
    }
    return painter.end() ? 0 : 1;
}

int print(const QString &in, int first, int last, const QString &out)
{
    // The clock starts before the document is opened, so total_ms covers opening, setting up the
    // printer and printing.
    QElapsedTimer timer;
    timer.start();
    QString error;
    QStringList warnings;
    ComPtr<PdfDocument> document = PdfDocument::open(in, QString(), &error, &warnings);
    if (!document) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(first, last);
    bool cancelled = false;
    if (!DocumentPrinter(document.get()).print(&printer, nullptr, &error, &cancelled)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("printprobe pages=%d total_ms=%lld\n", last - first + 1, timer.elapsed());
    return 0;
}

} // namespace

// Ends with 0 on success, 1 when making or printing failed and 2 on wrong arguments. The sizes
// compared include the program's name.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a.at(1) == QLatin1String("make"))
        return make(a.at(2), a.at(3).toInt());
    if (a.size() == 6 && a.at(1) == QLatin1String("print"))
        return print(a.at(2), a.at(3).toInt(), a.at(4).toInt(), a.at(5));
    std::fputs("usage: printprobe make OUT PAGES | print IN FIRST LAST OUT\n", stderr);
    return 2;
}
