// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the sample document: four A4 pages with a title, body text, a drawn figure and a
// page number each. Most of every page stays white, so a background put under the content
// is plain to see, and the text on top shows that it stays above it.

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringList>

#include <cstdio>

namespace {

// Page geometry in points: the writer runs at 72 dpi, so one device unit is one point.
constexpr int kResolution = 72;
// The white border on each side of the page, just under 2 cm.
constexpr qreal kMargin = 56;

// The words of one page, as UTF-8 literals. drawPage() passes the paragraph count 3 as a number of
// its own, so it has to change together with the array size.
struct PageText
{
    const char *title;
    const char *paragraphs[3];
};

// One entry makes one page: main() takes the page count from this array, and the footer's total
// follows.
const PageText kPages[] = {
    {"Quarterly Report",
     {"This document is a sample made by the project itself to try page backgrounds on. "
      "Every page carries a title, a few paragraphs of running text, a figure and a page "
      "number, so that a colour or a picture placed under the content is easy to judge.",
      "A background belongs under the text: the words must stay readable, the figure must "
      "keep its colours, and nothing of the page may be hidden by what is added.",
      "The figure below shows four made-up values. Its bars are filled, its frame is drawn "
      "with thin lines, and the white space around it shows the background best."}},
    {"Sales by Region",
     {"The second page repeats the layout with other words. Try adding a background to "
      "odd pages only: this page should then stay white while pages one and three change.",
      "Rotated and partly transparent pictures show whether the page content still wins: "
      "the text here is set in black on purpose so that it reads on light and dark colours.",
      "Offsets move the background right and up from its aligned position; the margins of "
      "this page make a shifted background easy to spot."}},
    {"Outlook",
     {"The third page is the place to try a custom page list, for example \"1,3-4\".",
      "A background that is sized to half the page and centred leaves a white frame that "
      "tells at a glance whether the size and the alignment were honoured.",
      "Delete the background afterwards and save: the file shrinks back to its old size."}},
    {"Appendix",
     {"The last page closes the sample. It has the same parts as the others so that every "
      "page of a range looks alike once the background is on.",
      "Save the document under a new name to keep this one unchanged for the next try.",
      "End of the sample document."}},
};

// The title is not wrapped, and drawPage() starts the body text 50 points below the top of this
// area, so a title has to fit on one line.
void drawTitle(QPainter &painter, const QRectF &area, const QString &title)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, title);
}

// Returns the height the paragraphs took, so the figure can follow them.
qreal drawParagraphs(QPainter &painter, const QRectF &area, const char *const *paragraphs, int count)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    qreal y = area.top();
    for (int i = 0; i < count; ++i) {
        const QRectF box(area.left(), y, area.width(), area.bottom() - y);
        // Measured with the same font, flags and box as the drawing below; if they differed, the
        // next paragraph would start at the wrong height.
        const QRectF used = painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                 QString::fromUtf8(paragraphs[i]));
        painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(paragraphs[i]));
        // Ten points of space follow each paragraph: one that starts at 106 and is 42 high puts
        // the next at 158. The gap after the last one is part of the returned height.
        y = used.bottom() + 10;
    }
    return y - area.top();
}

// A small bar chart with a frame and a pie, different on every page.
void drawFigure(QPainter &painter, const QRectF &area, int pageIndex)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);

    const QColor colours[] = {QColor(0x2e, 0x6f, 0xb7), QColor(0xe0, 0x7b, 0x20), QColor(0x3c, 0x9d, 0x4e),
                              QColor(0xb8, 0x3b, 0x5e)};
    const qreal chartWidth = area.width() * 0.6;
    // Nine equal slots hold four bars in slots 1, 3, 5 and 7, which leaves a gap of one bar
    // between them and at both ends.
    const qreal barWidth = chartWidth / 9;
    for (int bar = 0; bar < 4; ++bar) {
        // The values 0.3, 0.45, 0.6 and 0.75 move one bar along on each page: the first bar is 0.3
        // on page one and 0.45 on page two. In a figure 220 high they give bars of 54 to 135
        // points.
        const qreal value = 0.3 + 0.15 * ((bar + pageIndex) % 4);
        const qreal height = (area.height() - 40) * value;
        const QRectF rect(area.left() + barWidth * (1 + 2 * bar), area.bottom() - 20 - height, barWidth, height);
        painter.fillRect(rect, colours[bar]);
    }

    // The smaller limit wins, so the pie stays round and inside the frame. With 60% of the width
    // for the bars and at most 30% for the pie, the two do not meet.
    const qreal diameter = qMin(area.width() * 0.3, area.height() - 40);
    const QRectF pie(area.right() - diameter - 20, area.top() + (area.height() - diameter) / 2, diameter, diameter);
    // The slices add up to the full circle; each page starts them at another one.
    const int degrees[] = {60, 90, 120, 90};
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // starts at twelve.
    int start = 90 * 16;
    for (int slice = 0; slice < 4; ++slice) {
        // The spans shift with the page while the colours stay with the slice number: page one has
        // 60, 90, 120, 90 and page two 90, 120, 90, 60.
        const int span = degrees[(slice + pageIndex) % 4] * 16;
        painter.setBrush(colours[slice]);
        painter.drawPie(pie, start, span);
        start += span;
    }
}

void drawPageNumber(QPainter &painter, const QRectF &page, int pageIndex, int pageCount)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The upper half of the bottom margin, directly below the body area, so the number cannot run
    // into it. On an A4 page 842 points high it spans 786 to 814.
    const QRectF footer(page.left() + kMargin, page.bottom() - kMargin, page.width() - 2 * kMargin, kMargin / 2);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(pageCount));
}

void drawPage(QPainter &painter, const QRectF &page, int pageIndex, int pageCount)
{
    const PageText &text = kPages[pageIndex];
    const QRectF body = page.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    drawTitle(painter, body, QString::fromUtf8(text.title));

    // On A4 the body is 730 points high, so the text gets 365, from 106 to 471.
    const QRectF textArea(body.left(), body.top() + 50, body.width(), body.height() * 0.5);
    const qreal textHeight = drawParagraphs(painter, textArea, text.paragraphs, 3);

    // Placed by the height the text really took, so short text pulls the figure up. Text that
    // fills its area puts the figure at 501 to 721, still above the footer.
    const QRectF figure(body.left(), textArea.top() + textHeight + 20, body.width(), 220);
    drawFigure(painter, figure, pageIndex);
    drawPageNumber(painter, page, pageIndex, pageCount);
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; the build runs this under the offscreen platform.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the program's name, so two means exactly one output path. Wrong use
    // returns 2, a failed write 1.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.pdf\n");
        return 2;
    }
    const QString output = args.at(1);

    QPdfWriter writer(output);
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("pdfbackground sample"));
    writer.setCreator(QStringLiteral("make_sample"));
    // No margins here: the origin is the corner of the sheet, and kMargin alone makes the white
    // border. The layout is set before painting begins so that the first page has it too.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));

    QPainter painter;
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", qPrintable(output));
        return 1;
    }
    const int pageCount = int(sizeof(kPages) / sizeof(kPages[0]));
    // The size is in points and is used as device units, which match only while kResolution is 72.
    const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
    for (int i = 0; i < pageCount; ++i) {
        // begin() has already opened the first page; a new page here for i = 0 would leave a blank
        // one in front.
        if (i > 0)
            writer.newPage();
        drawPage(painter, page, i, pageCount);
    }
    // Finishes the document, so it has to come before the size of the file is checked.
    painter.end();

    // QPdfWriter reports no write errors, so check that a file came out.
    if (QFileInfo(output).size() <= 0) {
        std::fprintf(stderr, "make_sample: %s was not written\n", qPrintable(output));
        return 1;
    }
    return 0;
}
