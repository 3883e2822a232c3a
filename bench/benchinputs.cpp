// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchinputs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace BenchInputs {

namespace {

// Words of varied length so lines break differently from page to page.
const char *const kWords[] = {"background", "page",     "content",    "stream",    "the",    "of",       "and",
                              "a",          "document", "resource",   "shared",    "font",   "picture",  "colour",
                              "reader",     "viewer",   "object",     "to",        "is",     "in",       "that",
                              "rotation",   "opacity",  "scale",      "alignment", "offset", "unit",     "every",
                              "layer",      "artifact", "pagination", "form",      "group",  "optional", "catalogue",
                              "dictionary", "writer",   "qpdf",       "poppler",   "render"};

// Makes PDFs and pictures with Qt's painters, with qpdf or, for the scan, byte by byte, and counts
// the content streams a PDF's pages share. The random parts come from generators with fixed seeds,
// so adding or dropping one draw changes everything drawn after it. The outputs can be chained: a
// text PDF can go into writeRepeated() and its result into printSharing(), and a photo can go into
// writeBackgroundPage(). sentence() supplies the running text and needs at least one word, because
// it capitalises the first letter. Failure comes back as false, or as 0 from writeDocument().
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

// The seed is built from both arguments, so the same pair gives the same picture: kind 1 with
// chapter 2 seeds with 7921. Only the bars draw from it; the curve takes the chapter as a phase
// shift instead.
QImage figure(int kind, int chapter)
{
    QImage image(900, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(quint32(kind * 7919 + chapter));
    if (kind == 0) { // a bar chart
        for (int i = 0; i < 12; ++i) {
            // Heights run from 50 to 449, which keeps the top of a bar between rows 31 and 430.
            // The last of the 12 bars starts at 810 and is 50 wide, so it still fits in the 900
            // columns.
            const int h = 50 + random.bounded(400);
            p.fillRect(40 + i * 70, 480 - h, 50, h, QColor::fromHsv(i * 30, 160, 220));
        }
    } else { // a line plot over a grid
        p.setPen(QColor(220, 220, 220));
        for (int x = 0; x < 900; x += 50)
            p.drawLine(x, 0, x, 500);
        for (int y = 0; y < 500; y += 50)
            p.drawLine(0, y, 900, y);
        QPainterPath path;
        path.moveTo(0, 250);
        // The product of sine and cosine stays within -1 and 1, so the curve keeps between rows 70
        // and 430 of the 500.
        for (int x = 0; x <= 900; x += 10)
            path.lineTo(x, 250 + 180 * std::sin(x / 90.0 + chapter) * std::cos(x / 310.0));
        p.setPen(QPen(QColor(30, 80, 200), 4));
        p.drawPath(path);
    }
    return image;
}

// Turns qpdf's exceptions into a message on stderr and false, so that callers can return the
// result as it is.
bool writeQpdf(QPDF &pdf, const QString &path)
{
    try {
        // The writer keeps the name it is given until it writes.
        const QByteArray encodedPath = QFile::encodeName(path);
        QPDFWriter writer(pdf, encodedPath.constData());
        writer.write();
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), e.what());
        return false;
    }
}

} // namespace

bool writeTextPdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(10);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    // 200 units at 300 dpi leave two thirds of an inch free on each side, inside the writer's own
    // printable area.
    const QRect area = painter.viewport().adjusted(200, 200, -200, -200);
    QRandomGenerator random(1);
    for (int page = 0; page < pages; ++page) {
        // The writer already stands on its first page when painting begins, so a new page is asked
        // for only between pages; asking each time would put a blank page in front.
        if (page)
            writer.newPage();
        painter.drawText(area.left(), area.top(), QStringLiteral("Page %1").arg(page + 1));
        // The y given to drawText() is the baseline. Starting two line heights below the page
        // label leaves one line empty, and each sentence of 12 to 15 words is drawn on one line
        // without wrapping.
        for (int y = area.top() + 2 * lineHeight; y < area.bottom(); y += lineHeight)
            painter.drawText(area.left(), y, sentence(random, 12 + random.bounded(4)));
    }
    // Ending the painter finishes the PDF. It gives false when painting never began, for example
    // because the path could not be opened.
    return painter.end();
}

namespace {

// A JPEG of random noise about `bytes` long: encoded once small to learn how many bytes a
// pixel takes, then at the size that gives.
QByteArray noiseJpeg(quint32 seed, qint64 bytes, int *side)
{
    // One generator serves both encodes, so the final picture goes on from where the probe
    // stopped. The same seed and size still give the same pixels.
    QRandomGenerator random(seed);
    auto encode = [&](int n) {
        QImage image(n, n, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // All 24 colour bits are random and the alpha byte is set to opaque, as the RGB32
            // format expects.
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return jpeg;
    };
    const int probe = 256;
    // The picture is square, so its side is the root of the pixel count. If the probe takes 2
    // bytes a pixel, 1 MB (1048576 bytes) needs 524288 pixels, which gives a side of 724; the
    // floor of 16 keeps tiny requests drawable.
    const double perPixel = double(encode(probe).size()) / (probe * probe);
    *side = std::max(16, int(std::sqrt(double(bytes) / perPixel)));
    return encode(*side);
}

} // namespace

bool writeScanned(const QString &path, int pages, int megabytes, int distinct)
{
    QFile file(path);
    // The counts are tested before the file is opened, so a bad count does not truncate an
    // existing file. A distinct of 0 would also divide by zero in the page loop.
    if (pages < 1 || distinct < 1 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<QByteArray> pictures;
    std::vector<int> sides;
    // Each distinct picture is encoded once and kept in memory for all the pages that use it, so
    // memory grows with distinct times megabytes.
    for (int i = 0; i < distinct; ++i) {
        int side = 0;
        pictures.push_back(noiseJpeg(quint32(i + 1), qint64(megabytes) << 20, &side));
        sides.push_back(side);
    }
    // Objects: 1 catalog, 2 pages; per page 3 objects: page, content, image.
    std::vector<qint64> offsets;
    // Writes one object and notes its offset for the cross-reference table. The object's number is
    // the count of offsets so far, so the order of the calls fixes the numbers that the references
    // elsewhere rely on.
    auto object = [&](const QByteArray &head, const QByteArray &data = QByteArray(), bool stream = false) {
        offsets.push_back(file.pos());
        QByteArray text = QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + head;
        if (stream)
            text += "\nstream\n";
        file.write(text);
        if (stream) {
            file.write(data);
            file.write("\nendstream");
        }
        file.write("\nendobj\n");
    };
    // The four bytes above 127 in the comment line tell other programs that the file holds binary
    // data.
    file.write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // The page objects are named here before they are written, which works because their numbers
    // follow from the page index: page index 2 is object 9, its content 10 and its image 11.
    for (int p = 0; p < pages; ++p)
        kids += QByteArray::number(3 + 3 * p) + " 0 R ";
    object("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [ " + kids + "] >>");
    for (int p = 0; p < pages; ++p) {
        const int first = 3 + 3 * p;
        // Page, content and image must be written in this order, since first + 1 and first + 2 are
        // already named in the page object.
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(first + 1)
               + " 0 R /Resources << /XObject << /Im0 " + QByteArray::number(first + 2) + " 0 R >> >> >>");
        // An image fills the unit square, so this matrix stretches the square picture over the
        // whole 612 by 792 page.
        const QByteArray content = "q 612 0 0 792 0 0 cm /Im0 Do Q";
        // The length counts the data only, not the line break that object() puts before endstream.
        object("<< /Length " + QByteArray::number(content.size()) + " >>", content, true);
        // With 2 distinct pictures, five pages take pictures 0, 1, 0, 1 and 0. The bytes are
        // written again for each page, so the file grows with the page count.
        const QByteArray &jpeg = pictures[size_t(p % distinct)];
        const QByteArray side = QByteArray::number(sides[size_t(p % distinct)]);
        object("<< /Type /XObject /Subtype /Image /Width " + side + " /Height " + side
                   + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length "
                   + QByteArray::number(jpeg.size()) + " >>",
               jpeg, true);
    }
    // Taken before the table is written, because startxref must give the position of the table
    // itself.
    const qint64 xref = file.pos();
    // Each entry must be exactly 20 bytes, as readers find entries by position: 10 digits, a
    // space, 5 digits, a space, one letter and the two-byte line end. The count is one more than
    // the objects because entry 0 heads the free list.
    QByteArray table = "xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f\r\n";
    for (qint64 offset : offsets)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
    table += "trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1) + " /Root 1 0 R >>\nstartxref\n"
             + QByteArray::number(xref) + "\n%%EOF\n";
    file.write(table);
    // Writes are buffered, so a full disk may show only at the flush; both earlier errors and the
    // flush decide the result.
    return file.error() == QFile::NoError && file.flush();
}

int writeDocument(const QString &path, int chapters)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    // Two figures recur throughout: each is one image resource in the file.
    const QImage bars = figure(0, 0);
    const QImage plot = figure(1, 0);
    // The HTML below names the pictures by these same URLs; a name that does not match would leave
    // the figure without its picture.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fig:bars")), bars);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fig:plot")), plot);

    QString html;
    QTextStream out(&html);
    QRandomGenerator random(2);
    out << "<html><body>";
    for (int c = 1; c <= chapters; ++c) {
        out << "<h1 style=\"font-family:'DejaVu Sans'; page-break-before:always\">Chapter " << c << ": "
            << sentence(random, 4) << "</h1>";
        // Each chapter has the same mix: code after sections 2, 4 and 6, the figure in section 3
        // and the table in section 5.
        for (int s = 1; s <= 6; ++s) {
            out << "<h2 style=\"font-family:'DejaVu Sans'\">" << c << '.' << s << ' ' << sentence(random, 3) << "</h2>";
            for (int para = 0; para < 5; ++para) {
                out << "<p>";
                for (int k = 0; k < 6; ++k)
                    out << sentence(random, 8 + random.bounded(10)) << ' ';
                out << "<i>" << sentence(random, 5) << "</i> <b>" << sentence(random, 3) << "</b></p>";
            }
            if (s % 2 == 0) {
                out << "<pre style=\"font-family:'DejaVu Sans Mono'; font-size:8pt\">";
                for (int line = 0; line < 8; ++line)
                    out << "    page.replaceKey(\"/Contents\", stream" << line << "); // " << sentence(random, 4)
                        << '\n';
                out << "</pre>";
            }
            if (s == 3) {
                // Odd chapters show the bars and even ones the plot, so two chapters or more use
                // both pictures.
                out << "<p align=center><img src=\"" << (c % 2 ? "fig:bars" : "fig:plot")
                    << "\" width=450 height=250><br><small>Figure " << c << ". " << sentence(random, 6)
                    << "</small></p>";
            }
            if (s == 5) {
                out << "<table border=1 cellspacing=0 cellpadding=3 width=100%>";
                for (int row = 0; row < 6; ++row) {
                    out << "<tr>";
                    for (int col = 0; col < 4; ++col)
                        out << "<td>" << (row == 0 ? sentence(random, 1) : QString::number(random.bounded(10000)))
                            << "</td>";
                    out << "</tr>";
                }
                out << "</table>";
            }
        }
    }
    out << "</body></html>";
    // The document reads html directly, so whatever the stream may still hold has to be in the
    // string first.
    out.flush();
    doc.setHtml(html);

    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Benchmark manual"));
    doc.print(&writer);

    // Only the layout decides how many pages there are, so the count is read back from the written
    // file. A file that cannot be read counts as 0, which tells the caller of the failure.
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception &) {
        return 0;
    }
}

bool writeRepeated(const QString &in, const QString &out, int times)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(in).constData());
        QPDFPageDocumentHelper helper(pdf);
        // The list is taken once, before any page is added, so the copies are not copied in turn.
        // Ten pages with times 3 give 30; a times of 1 or less writes the input's pages once.
        const std::vector<QPDFPageObjectHelper> pages = helper.getAllPages();
        for (int t = 1; t < times; ++t) {
            for (const QPDFPageObjectHelper &page : pages) {
                // A new page object; /Contents and /Resources still name the same objects.
                QPDFObjectHandle copy = pdf.makeIndirectObject(QPDFObjectHandle(page.getObjectHandle()).shallowCopy());
                // The copy still points to the original's parent node; addPage() sets the right
                // one when it appends the page.
                copy.removeKey("/Parent");
                helper.addPage(QPDFPageObjectHelper(copy), false);
            }
        }
        return writeQpdf(pdf, out);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot repeat %s: %s\n", qPrintable(in), e.what());
        return false;
    }
}

bool writePhoto(const QString &path, int width, int height)
{
    // The new image's pixels are undefined until painted, so the sky and ground fills must cover
    // every row between them.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(200, 220, 240));
    p.fillRect(0, 0, width, int(height * 0.6), sky);
    QLinearGradient ground(0, height * 0.6, 0, height);
    ground.setColorAt(0, QColor(90, 130, 60));
    ground.setColorAt(1, QColor(40, 60, 25));
    // The ground takes what the rounded sky height leaves, so no row is missed: a height of 1001
    // gives 600 rows of sky and 401 of ground.
    p.fillRect(0, int(height * 0.6), width, height - int(height * 0.6), ground);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(3);
    // Each blob fades from a half-clear colour to nothing over a radius of 40 to 339 pixels, so
    // the gradients below show through.
    for (int i = 0; i < 60; ++i) {
        QRadialGradient blob(random.bounded(width), random.bounded(height), 40 + random.bounded(300));
        blob.setColorAt(0, QColor::fromHsv(random.bounded(360), 120 + random.bounded(100), 200, 160));
        blob.setColorAt(1, Qt::transparent);
        p.fillRect(image.rect(), blob);
    }
    // Painting must be over before the pixels are changed directly through scanLine().
    p.end();
    // Grain, as a camera sensor gives: it is what makes photos compress like photos.
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // One value from -12 to 12 goes to all three channels, so the grain changes brightness
            // and hardly the hue. The bounds stop a channel from wrapping: 250 + 12 becomes 255.
            const int n = int(random.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return image.save(path, "JPEG", 85);
}

bool writeScreenshot(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter p(&image);
    p.fillRect(0, 0, width, 48, QColor(45, 52, 64));            // title bar
    p.fillRect(0, 48, 260, height - 48, QColor(230, 232, 236)); // side panel
    p.setPen(QColor(30, 30, 30));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QRandomGenerator random(5);
    // Rows are 22 pixels apart and stop 20 above the bottom edge: a height of 800 gives 32 rows,
    // the last with its baseline at 762.
    for (int line = 0; 80 + line * 22 < height - 20; ++line) {
        QString text;
        // The word count is drawn once, before the loop, and lies between 6 and 15. Each word is
        // one random letter repeated 2 to 9 times.
        for (int w = 0, words = 6 + int(random.bounded(10)); w < words; ++w)
            text += QString(2 + int(random.bounded(8)), QChar('a' + int(random.bounded(26)))) + QLatin1Char(' ');
        p.drawText(290, 80 + line * 22, text);
        if (line % 3 == 0)
            p.drawText(20, 80 + line * 22, QStringLiteral("Item %1").arg(line));
    }
    p.end();
    return image.save(path, "PNG");
}

bool writeBackgroundPage(const QString &path, double width, double height, const QString &colorOrPicture)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QByteArray content;
        // The leading # alone tells a colour from a picture path, so a picture file whose path
        // starts with # cannot be given.
        if (colorOrPicture.startsWith(QLatin1Char('#'))) {
            const QColor c(colorOrPicture);
            // The rg operator takes components from 0 to 1, which is what redF() and its
            // companions give: #FF0000 becomes 1 0 0.
            content = QStringLiteral("%1 %2 %3 rg 0 0 %4 %5 re f")
                          .arg(c.redF())
                          .arg(c.greenF())
                          .arg(c.blueF())
                          .arg(width)
                          .arg(height)
                          .toLatin1();
        } else {
            // The JPEG's own bytes, as a peer's user would place a photo: no re-encoding.
            QFile file(colorOrPicture);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray jpeg = file.readAll();
            // Decoded only to learn the size in pixels and to turn down a file that is no picture;
            // the page gets the bytes as they were read.
            const QImage probe = QImage::fromData(jpeg);
            if (probe.isNull())
                return false;
            QPDFObjectHandle image = pdf.newStream(jpeg.toStdString());
            QPDFObjectHandle dict = image.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(probe.width()));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(probe.height()));
            // The file has to be an RGB JPEG with 8 bits a channel, because the dictionary
            // declares that without looking at the data.
            dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dict.replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/Im0", image);
            resources.replaceKey("/XObject", xobjects);
            // The smaller ratio fits the whole picture in the page and keeps its shape. A 4000 by
            // 3000 picture on a 612 by 792 page gets 0.153, so it is 612 by 459 and starts 166.5
            // points up.
            const double s = std::min(width / probe.width(), height / probe.height());
            const double w = probe.width() * s;
            const double h = probe.height() * s;
            content = QStringLiteral("q %1 0 0 %2 %3 %4 cm /Im0 Do Q")
                          .arg(w)
                          .arg(h)
                          .arg((width - w) / 2)
                          .arg((height - h) / 2)
                          .toLatin1();
        }
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            QStringLiteral("<< /Type /Page /MediaBox [0 0 %1 %2] >>").arg(width).arg(height).toStdString()));
        // For a colour the dictionary is empty, as the fill operators need no resources.
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf.newStream(content.toStdString()));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
        return writeQpdf(pdf, path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), e.what());
        return false;
    }
}

bool printSharing(const QString &path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        std::map<QPDFObjGen, int> users;
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (const QPDFPageObjectHelper &page : pages) {
            // A set for each page, so a stream that one page lists twice is counted once for that
            // page.
            std::set<QPDFObjGen> own;
            for (QPDFObjectHandle &stream : QPDFPageObjectHelper(page).getPageContents())
                own.insert(stream.getObjGen());
            for (const QPDFObjGen &og : own)
                ++users[og];
        }
        // Only the number of distinct streams is printed, not how many pages use each. Ten pages
        // with a stream each, repeated 3 times, print "pages 30 streams 10".
        std::printf("pages %zu streams %zu\n", pages.size(), users.size());
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), e.what());
        return false;
    }
}

} // namespace BenchInputs
