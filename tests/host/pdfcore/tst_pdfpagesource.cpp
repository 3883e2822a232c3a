// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpagesource.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfpageimporter.h"
#include "pdfrender/pdfpagerenderer.h"
#include "support/letterheadfixture.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundparams.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

using PdfFixtures::PageLayout;
using Mapping = PdfPageSource::Mapping;
using PdfFixtures::pageText;

namespace {

using Source = std::unique_ptr<PdfPageSource, void (*)(PdfPageSource *)>;

// Wraps the raw pointer that PdfPageSource::open hands out, so that it goes back through
// PdfPageSource::destroy when the test leaves its scope, also on an early return from a failed
// QVERIFY. A refused source gives an empty pointer, for which unique_ptr does not call the
// deleter. `page` counts from 1.
Source openSource(const QString &path, int page = 1, Mapping mapping = Mapping::OnePage, QString *error = nullptr,
                  QStringList *warnings = nullptr)
{
    // Takes the error text when the caller passed no string for it.
    QString ignored;
    return Source(PdfPageSource::open(path, page, mapping, error ? error : &ignored, warnings),
                  [](PdfPageSource *s) { PdfPageSource::destroy(s); });
}

// Paints `form` first on `page`, the way a background is painted: under the content.
void paintUnder(QPDF &pdf, QPDFObjectHandle page, QPDFObjectHandle form)
{
    // QPDFObjectHandle copies refer to the same object, so the replaceKey calls below change the
    // page itself and not a local copy.
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    // A missing key comes back as a null object, not as a dictionary, so pages without an /XObject
    // get one here.
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    // The name is fixed: painting a second form on the same page, or on one sharing these
    // resources, replaces the first under this key.
    xobjects.replaceKey("/TestPg", form);
    // The new stream comes first in the array, so what it paints lies under the older content. The
    // q and Q around it keep its graphics state from reaching that content.
    std::vector<QPDFObjectHandle> contents{pdf.newStream("q /TestPg Do Q\n")};
    QPDFObjectHandle old = page.getKey("/Contents");
    // /Contents may be an array, a single stream or absent. The array is taken apart item by item,
    // since a content array may hold streams but not further arrays.
    if (old.isArray()) {
        for (auto &item : old.aitems())
            contents.push_back(item);
    } else if (old.isStream()) {
        contents.push_back(old);
    }
    page.replaceKey("/Contents", QPDFObjectHandle::newArray(contents));
}

// qpdf reports a failed write by throwing, so the result is true whenever the call returns. It
// exists to let a test put the call into QVERIFY.
bool writePdf(QPDF &pdf, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    // A fixed file ID instead of a generated one keeps the output the same from run to run.
    writer.setStaticID(true);
    writer.write();
    return true;
}

// The limits leave room for small colour shifts in rendering. Pure blue (0, 0, 255) passes; white
// fails on its red and green, and an edge pixel half mixed with white, about (127, 127, 255),
// fails too.
bool isBlue(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80;
}

// Grows the rectangle by one pixel at a time. Uniting a null rectangle with a pixel gives that
// pixel, so no start value is needed, and an image without blue gives an empty result that the
// caller has to check for.
QRect blueBounds(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isBlue(image.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

// Gives a null image when the file does not open; the error text is dropped, so a caller sees the
// failure only through the image.
QImage renderFirstPage(const QString &path)
{
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(path, QString(), &error, nullptr);
    if (!doc)
        return QImage();
    PdfPageRenderer renderer(doc.get());
    return renderer.render(0, 72.0);
}

// The "-" sends the text to standard output. simplified() turns line breaks and runs of spaces
// into single spaces, so a search does not depend on how pdftotext laid out the lines. When the
// tool does not run, the result is empty and the searches for expected text fail.
QString pdfToText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Counts a byte string in the file after qpdf has written it in its plain form, with streams
// uncompressed and no object streams, so that dictionary entries can be found as text. qpdf drops
// objects nothing refers to as it rewrites, so the counts cover only what the document still
// reaches. The match is on bytes: "/Annot" also counts "/Annots".
int countOf(const QString &path, const QByteArray &what)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"),
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().count(what);
}

using Record = std::unique_ptr<BackgroundParams, void (*)(BackgroundParams *)>;

// Makes a record together with a deleter that also gives up its picture. The picture has to go
// first, because its pointer is read from the record that is deleted next.
Record newRecord()
{
    return Record(new BackgroundParams, [](BackgroundParams *r) {
        BackgroundPicture::destroy(r->imageData);
        delete r;
    });
}

// Asks the document for the interface that attaches and reads back PDF pages. The returned pointer
// lives until the end of the full expression, which is enough for the calls chained onto it in the
// tests.
ComPtr<IPdfBackgroundSources> sourcesOf(PdfDocument *doc)
{
    return ComPtr<IPdfBackgroundSources>::query(doc);
}

// A4 pages, each with its own line of text: "Page 1", "Page 2", ...
QVector<PageLayout> a4Pages(int count, int rotate = 0, QRectF crop = QRectF())
{
    QVector<PageLayout> pages(count);
    // `i` counts from 0 and the text from 1: i = 0 writes "Page 1" at height 300, i = 3 writes
    // "Page 4" at 420. The first two lines also lie inside the crop box of 100 to 500 by 50 to 650
    // that a later test uses.
    for (int i = 0; i < count; ++i) {
        pages[i].mediaBox = QRectF(0, 0, 595.276, 841.89);
        pages[i].cropBox = crop;
        pages[i].rotate = rotate;
        // Each at its own height, so that a page under another stays readable.
        pages[i].content = "BT /F1 24 Tf 300 " + QByteArray::number(300 + 40 * i) + " Td (Page "
                           + QByteArray::number(i + 1) + ") Tj ET";
    }
    return pages;
}

// How the letterhead is placed: `fraction` of the page, proportions kept, centred or in
// the top left corner moved right and down by `inset` points.
struct Placement
{
    // Multiplies the largest scale at which the whole sheet fits the view, so 1.0 means "as large
    // as fits", not "original size".
    double fraction = 1.0;
    bool topLeft = false;
    // Read only when `topLeft` is set; a centred sheet ignores it.
    double inset = 0;
};

// Where a point of the letterhead (in points from its top left) lands on a page whose
// view is `view`, as fractions of the view from its top left.
QPointF onPage(const QSizeF &view, QPointF letterheadPoint, const Placement &placed)
{
    const QSizeF sheet(595.276, 841.89);
    // The smaller ratio wins, so the whole sheet stays visible. On a turned A4 view of 841.89 x
    // 595.276 the ratios are 1.414 and 0.707, so the sheet becomes 420.9 wide and 595.276 high,
    // with 210.5 points free on its left and right and none above or below.
    const double s = placed.fraction * std::min(view.width() / sheet.width(), view.height() / sheet.height());
    const QPointF origin =
        placed.topLeft ? QPointF(placed.inset, placed.inset)
                       : QPointF((view.width() - sheet.width() * s) / 2, (view.height() - sheet.height() * s) / 2);
    const QPointF p = origin + letterheadPoint * s;
    // Fractions instead of points let the same sample be looked up in an image of any resolution.
    return QPointF(p.x() / view.width(), p.y() / view.height());
}

// Two coloured points show that the logo and the picture are there and in place; two white ones
// catch a sheet that is shifted or scaled wrongly, or a background that fills where it should be
// empty. All go through onPage, so they move with the placement under test.
QVector<RendererCheck::Sample> letterheadSamples(const QSizeF &view, const Placement &placed)
{
    using LetterheadFixture::kLogoLeft;
    using LetterheadFixture::kLogoSide;
    using LetterheadFixture::kLogoTop;
    // Samples are taken at the centres, far from the edges, where smoothing and rounding change
    // the colour.
    const double half = kLogoSide / 2;
    return {{onPage(view, QPointF(kLogoLeft + half, kLogoTop + half), placed), QColor(0, 0, 255), "logo"},
            {onPage(view,
                    QPointF(LetterheadFixture::kPictureLeft + LetterheadFixture::kPictureSide / 2,
                            kLogoTop + LetterheadFixture::kPictureSide / 2),
                    placed),
             QColor(0, 255, 0), "picture"},
            {onPage(view, QPointF(kLogoLeft - 20, kLogoTop + half), placed), QColor(255, 255, 255), "left of the logo"},
            {onPage(view, QPointF(300, 700), placed), QColor(255, 255, 255), "the sheet's empty part"}};
}

} // namespace

// Qt Test runs the private slots; a slot named with _data fills the table for the slot of the same
// name, which then runs once per row. The tests share one temporary directory. The three files
// made in initTestCase are inputs that no test overwrites; further inputs and the outputs are
// written by the tests that need them, so a test can also be run alone.
class TestPdfPageSource : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. A failure here makes Qt Test skip them all, so they may take
    // these three files for granted.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(LetterheadFixture::write(path("letterhead.pdf"), 1, true));
        // Two pages with different headings. That is the least that tells the mappings apart, and
        // it makes page 3 the first one out of range.
        QVERIFY(LetterheadFixture::write(path("stationery.pdf"), 2));
        // Three pages, one more than the stationery has, so a cycle has to come back to its first
        // sheet.
        QVERIFY(PdfFixtures::writeSimple(path("letter.pdf"), 3));
    }

    void open_data()
    {
        // `page` counts from 1 and `mapping` is the number of the enum value. An empty message
        // means that nothing at all may be reported, not that reports are ignored.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mapping");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message"); // a part of the error, or of a warning
        QTest::newRow("letterhead") << "letterhead.pdf" << 1 << 0 << true << "";
        QTest::newRow("second of two") << "stationery.pdf" << 2 << 0 << true << "";
        QTest::newRow("page 0") << "stationery.pdf" << 0 << 0 << false << "no page 0";
        QTest::newRow("page past the end") << "stationery.pdf" << 3 << 0 << false << "1 to 2";
        // A cycle takes the source page from the document page, so a chosen page 9 of a two-page
        // file does not matter.
        QTest::newRow("cycle needs no page") << "stationery.pdf" << 9 << 1 << true << "";
        QTest::newRow("password") << "locked.pdf" << 1 << 0 << false << "password";
        // A damaged file that can be rebuilt opens, but has to say so in a warning.
        QTest::newRow("repaired") << "broken.pdf" << 1 << 0 << true << "repaired";
        QTest::newRow("unrecoverable") << "lost.pdf" << 1 << 0 << false << "cannot be repaired";
        QTest::newRow("not a pdf") << "note.txt" << 1 << 0 << false << "not a PDF";
        QTest::newRow("missing") << "nowhere.pdf" << 1 << 0 << false << "Cannot open";
        // Found by fuzz_pdfsource: a page of no height came over as a form of 595 x 0.
        QTest::newRow("chosen page without area")
            << "flat.pdf" << 2 << 0 << false << "Page 2 of \"flat.pdf\" has no area";
        QTest::newRow("other pages are not shown") << "flat.pdf" << 1 << 0 << true << "";
        // The chosen page 1 is fine, but the cycle would reach page 2, so the source is refused as
        // a whole at opening.
        QTest::newRow("cycle shows the page without area") << "flat.pdf" << 1 << 1 << false << "Page 2";
    }
    void open()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(int, mapping);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        // The fixtures are written again for each row, which keeps the rows independent of one
        // another.
        QVERIFY(PdfFixtures::writeEncrypted(path("letterhead.pdf"), path("locked.pdf"), "user", "owner", true));
        QVERIFY(PdfFixtures::writeBrokenXref(path("letterhead.pdf"), path("broken.pdf")));
        QVERIFY(PdfFixtures::writeUnrecoverable(path("lost.pdf")));
        QVERIFY(PdfFixtures::writeNotPdf(path("note.txt")));
        PdfFixtures::PageLayout flat;
        flat.mediaBox = QRectF(0, 0, 595, 0);
        // The first page has the default layout and the second no height, so whether the file is
        // usable depends on the page and the mapping asked for.
        QVERIFY(PdfFixtures::writePages(path("flat.pdf"), {PdfFixtures::PageLayout(), flat}));

        QString error;
        QStringList warnings;
        Source source = openSource(path(file), page, Mapping(mapping), &error, &warnings);
        QCOMPARE(bool(source), opens);
        // A source that opens may report only through warnings, one that does not only through the
        // error. The row's message is looked for in whichever applies.
        const QString told = opens ? warnings.join(' ') : error;
        if (message.isEmpty())
            QVERIFY2(told.isEmpty(), qPrintable(told));
        else
            QVERIFY2(told.contains(message), qPrintable(told));
        if (source) {
            // An open source has to be found by its own address. The refusals are in
            // handlesAreRegistered.
            QCOMPARE(PdfPageSource::fromHandle(source.get()), source.get());
            QCOMPARE(source->filePath(), QFileInfo(path(file)).absoluteFilePath());
        }
    }

    // A handle reaches these functions as a bare address that may be foreign or already destroyed.
    // Both therefore have to decide by the address whether it is a live source before they read
    // anything behind it.
    void handlesAreRegistered()
    {
        int notASource = 0;
        QVERIFY(!PdfPageSource::fromHandle(&notASource));
        PdfPageSource::destroy(&notASource); // does no harm
        // Passing null for the error and the warnings has to be accepted.
        PdfPageSource *source = PdfPageSource::open(path("letterhead.pdf"), 1, Mapping::OnePage, nullptr, nullptr);
        QVERIFY(source);
        PdfPageSource::destroy(source);
        // Only the address is used from here on, the object is gone. No other source may be opened
        // in between, since it could be given the same address and be found.
        QVERIFY(!PdfPageSource::fromHandle(source));
        PdfPageSource::destroy(source); // a second time too
    }

    void mapping_data()
    {
        QTest::addColumn<int>("mapping");
        // The chosen page counts from 1 and the expected ones from 0, so chosen page 2 appears as
        // 1.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QVector<int>>("expected"); // source page of document pages 0..n-1
        QTest::newRow("one page") << 0 << 2 << QVector<int>{1, 1, 1, 1, 1, 1, 1};
        // The remainder by the three source pages: document page 4 shows 4 % 3 = 1.
        QTest::newRow("cycle") << 1 << 1 << QVector<int>{0, 1, 2, 0, 1, 2, 0};
        // The document page until the source runs out, then its last one: page 2 and all after it
        // show 2.
        QTest::newRow("repeat last") << 2 << 1 << QVector<int>{0, 1, 2, 2, 2, 2, 2};
        // mappingFrom has to turn a number it does not know into the one-page mapping, so chosen
        // page 3 gives index 2 everywhere.
        QTest::newRow("unknown stored value is one page") << 7 << 3 << QVector<int>{2, 2, 2, 2, 2, 2, 2};
    }
    void mapping()
    {
        QFETCH(int, mapping);
        QFETCH(int, chosen);
        QFETCH(QVector<int>, expected);
        QVector<int> got;
        // Needs no file: sourcePageFor is a static calculation from the document page, the
        // source's page count (3 here), the mapping and the chosen page.
        for (int page = 0; page < expected.size(); ++page)
            got << PdfPageSource::sourcePageFor(page, 3, PdfPageSource::mappingFrom(uint32_t(mapping)), chosen);
        QCOMPARE(got, expected);
    }

    // Each source page comes over once, with its text, font, logo and picture, and
    // without its annotation; the page's own content stays on top.
    void importsEachPageOnceWithItsResources()
    {
        Source source = openSource(path("stationery.pdf"), 1, Mapping::Cycle);
        QVERIFY(source);
        QPDF target;
        target.processFile(QFile::encodeName(path("letter.pdf")).constData());
        // The last argument is false because the source is a different file from the target;
        // copiesTheDocumentsOwnPage passes true.
        PdfPageImporter importer(target, *source, false);
        std::vector<QPDFObjectHandle> pages = target.getAllPages();
        for (int i = 0; i < int(pages.size()); ++i)
            paintUnder(target, pages[size_t(i)], importer.form(source->sourcePageFor(i)));
        // Asking again for a source page has to return the form made the first time. With two
        // sheets under three pages the cycle is 0, 1, 0, so the first and third pages hold the
        // same object and the second another.
        QVERIFY(importer.form(0).isSameObjectAs(pages[0].getKey("/Resources").getKey("/XObject").getKey("/TestPg")));
        QVERIFY(importer.form(0).isSameObjectAs(pages[2].getKey("/Resources").getKey("/XObject").getKey("/TestPg")));
        QVERIFY(!importer.form(0).isSameObjectAs(importer.form(1)));
        QCOMPARE(importer.size(0), QSizeF(595, 842));
        QVERIFY(writePdf(target, path("stationed.pdf")));

        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(path("stationed.pdf"), &check), qPrintable(check));
        // Both headings show that both sheets arrived with usable fonts, and "Hello fixtures" that
        // the letter's own text survived.
        const QString text = pdfToText(path("stationed.pdf"));
        QVERIFY2(text.contains(LetterheadFixture::headingOf(1)), qPrintable(text));
        QVERIFY2(text.contains(LetterheadFixture::headingOf(2)), qPrintable(text));
        QVERIFY2(text.contains("Hello fixtures"), qPrintable(text));
        // Two page forms, one embedded font program and one picture shared by both.
        QCOMPARE(countOf(path("stationed.pdf"), "/Subtype /Form"), 2);
        // Comparing with the source file shows that an object shared by the two sheets is still
        // shared after the import and not copied once per sheet.
        QCOMPARE(countOf(path("stationed.pdf"), "/FontFile2"), countOf(path("stationery.pdf"), "/FontFile2"));
        QCOMPARE(countOf(path("stationed.pdf"), "/Subtype /Image"), countOf(path("stationery.pdf"), "/Subtype /Image"));
        // Without this the comparison of the font counts would also pass with none on either side.
        QVERIFY(countOf(path("stationed.pdf"), "/FontFile2") >= 1);
    }

    void leavesAnnotationsBehind()
    {
        Source source = openSource(path("letterhead.pdf"));
        QVERIFY(source);
        QPDF target;
        target.processFile(QFile::encodeName(path("letter.pdf")).constData());
        PdfPageImporter importer(target, *source, false);
        paintUnder(target, target.getAllPages().at(0), importer.form(0));
        QVERIFY(writePdf(target, path("annotated.pdf")));
        // The letterhead has to hold an annotation to begin with, or the zero counts that follow
        // would prove nothing.
        QCOMPARE(countOf(path("letterhead.pdf"), "/Subtype /Text"), 1);
        QCOMPARE(countOf(path("annotated.pdf"), "/Subtype /Text"), 0);
        QCOMPARE(countOf(path("annotated.pdf"), "/Annot"), 0);
    }

    // The form shows the source page as the source's reader shows it: drawn at its own
    // size, it looks the same as that page rendered on its own.
    void showsThePageAsItsReaderDoes_data()
    {
        QTest::addColumn<QRectF>("media");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<int>("rotate");
        // The sides differ, so a quarter turn that fails to swap width and height shows in the
        // image size.
        const QRectF media(0, 0, 400, 200);
        QTest::newRow("plain") << media << QRectF() << 0;
        QTest::newRow("rotated 90") << media << QRectF() << 90;
        QTest::newRow("rotated 180") << media << QRectF() << 180;
        QTest::newRow("rotated 270") << media << QRectF() << 270;
        // A negative turn is legal in a PDF and means the same as 270.
        QTest::newRow("rotated -90") << media << QRectF() << -90;
        // The crop spans 50 to 350 by 30 to 190 and the blue mark 60 to 150 by 40 to 70. The mark
        // stays whole, and only its distance from the page edges changes.
        QTest::newRow("cropped") << media << QRectF(50, 30, 300, 160) << 0;
        QTest::newRow("cropped and rotated") << media << QRectF(50, 30, 300, 160) << 90;
        // An importer that took the lower left corner for 0, 0 would move the content by 100
        // points here.
        QTest::newRow("media box off the origin") << QRectF(100, 100, 400, 200) << QRectF() << 270;
    }
    void showsThePageAsItsReaderDoes()
    {
        QFETCH(QRectF, media);
        QFETCH(QRectF, crop);
        QFETCH(int, rotate);
        PageLayout layout;
        layout.mediaBox = media;
        layout.cropBox = crop;
        layout.rotate = rotate;
        // A blue mark off the centre in both directions, so every turn and mirror shows.
        layout.content = "0 0 1 rg " + QByteArray::number(media.left() + 60) + ' '
                         + QByteArray::number(media.top() + 40) + " 90 30 re f";
        QVERIFY(PdfFixtures::writePages(path("turned.pdf"), {layout}));
        Source source = openSource(path("turned.pdf"));
        QVERIFY(source);
        // The size as seen, after cropping and turning: a 300 x 160 crop turned by 90 is 160 x
        // 300.
        const QSizeF size = source->pageSize(0);

        // An empty, unturned page of exactly that size. The form is painted on it without a
        // matrix, so any turn or shift has to come from the form itself.
        PageLayout plain;
        plain.mediaBox = QRectF(QPointF(0, 0), size);
        plain.content = " ";
        QVERIFY(PdfFixtures::writePages(path("blank.pdf"), {plain}));
        QPDF target;
        target.processFile(QFile::encodeName(path("blank.pdf")).constData());
        PdfPageImporter importer(target, *source, false);
        QCOMPARE(importer.size(0), size);
        paintUnder(target, target.getAllPages().at(0), importer.form(0));
        QVERIFY(writePdf(target, path("upright.pdf")));

        const QImage expected = renderFirstPage(path("turned.pdf"));
        const QImage got = renderFirstPage(path("upright.pdf"));
        QCOMPARE(got.size(), expected.size());
        const QRect want = blueBounds(expected);
        const QRect have = blueBounds(got);
        // Two images without blue would give equal, empty rectangles and pass the comparison
        // below.
        QVERIFY(!want.isEmpty());
        // One pixel of play, because an edge between two pixels may be rounded either way when it
        // is drawn through a form.
        const auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(close(want.left(), have.left()) && close(want.top(), have.top()) && close(want.right(), have.right())
                     && close(want.bottom(), have.bottom()),
                 qPrintable(QStringLiteral("want %1,%2 %3x%4, have %5,%6 %7x%8")
                                .arg(want.x())
                                .arg(want.y())
                                .arg(want.width())
                                .arg(want.height())
                                .arg(have.x())
                                .arg(have.y())
                                .arg(have.width())
                                .arg(have.height())));
    }

    // The document as its own source: a copy of its page that shares the page's font,
    // keeps the content the page had, and is not reached by what the page gets later.
    void copiesTheDocumentsOwnPage()
    {
        Source source = openSource(path("letter.pdf"), 2);
        QVERIFY(source);
        QPDF target;
        target.processFile(QFile::encodeName(path("letter.pdf")).constData());
        PdfPageImporter importer(target, *source, true);
        std::vector<QPDFObjectHandle> pages = target.getAllPages();
        // A direct /XObject the page has already, which the background is added to.
        pages[1].getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        // Made before anything is painted, so the form holds the page as it was. The loop below
        // then changes the very page it came from.
        QPDFObjectHandle form = importer.form(1);
        // Inside one document the font can be referred to instead of copied, so it has to be the
        // same object and not merely an equal one.
        QVERIFY(form.getDict()
                    .getKey("/Resources")
                    .getKey("/Font")
                    .getKey("/F1")
                    .isSameObjectAs(pages[1].getKey("/Resources").getKey("/Font").getKey("/F1")));
        for (QPDFObjectHandle &page : pages)
            paintUnder(target, page, form);
        // If the form shared the page's /XObject dictionary, the painting above would have put the
        // form into its own resources.
        QPDFObjectHandle formXObjects = form.getDict().getKey("/Resources").getKey("/XObject");
        QVERIFY(!formXObjects.isDictionary() || !formXObjects.hasKey("/TestPg"));
        // The data comes back decoded, so the operators can be searched as text.
        std::shared_ptr<Buffer> data = form.getStreamData();
        const QByteArray content(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
        QVERIFY2(content.contains("Hello fixtures") && !content.contains("TestPg"), content.constData());
        QVERIFY(writePdf(target, path("itself.pdf")));
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(path("itself.pdf"), &check), qPrintable(check));
        // One font for the whole file: neither the copy nor the pages painted with it added
        // another.
        QCOMPARE(countOf(path("itself.pdf"), "/BaseFont /Helvetica"), 1);
        QVERIFY(!renderFirstPage(path("itself.pdf")).isNull());
    }

    // The letterhead under real pages: in the right place for every reader, upright on
    // turned and cropped pages, its text and the page's own both there.
    void putsTheLetterheadUnderPages_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<bool>("halfTopLeft"); // 50 %, top left, 1 cm right and down
        // The view is the page as a reader shows it, so a quarter turn swaps its sides and a crop
        // replaces them.
        const QSizeF a4(595.276, 841.89);
        QTest::newRow("plain") << 0 << QRectF() << a4 << false;
        QTest::newRow("turned 90") << 90 << QRectF() << a4.transposed() << false;
        QTest::newRow("turned 270") << 270 << QRectF() << a4.transposed() << false;
        QTest::newRow("cropped") << 0 << QRectF(100, 50, 400, 600) << QSizeF(400, 600) << false;
        QTest::newRow("half, top left, offset") << 0 << QRectF() << a4 << true;
        QTest::newRow("half, top left, offset, turned") << 90 << QRectF() << a4.transposed() << true;
    }
    void putsTheLetterheadUnderPages()
    {
        QFETCH(int, rotate);
        QFETCH(QRectF, crop);
        QFETCH(QSizeF, view);
        QFETCH(bool, halfTopLeft);
        // Two pages, so that the checks below can look at the second one and show that the
        // background is not on the first alone.
        QVERIFY(PdfFixtures::writePages(path("pages.pdf"), a4Pages(2, rotate, crop)));
        ComPtr<PdfDocument> doc = PdfDocument::open(path("pages.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record record = newRecord();
        QString message;
        // Attaching comes before the placement is set: it makes the record one with a PDF source,
        // sourceType 2, and addBackground then reads the complete record.
        QCOMPARE(sourcesOf(doc.get())->attachPdfPage(record.get(), path("letterhead.pdf"), 1, 0, &message), S_OK);
        QCOMPARE(record->sourceType, 2u);
        Placement placed;
        if (halfTopLeft) {
            // The record writes half of the page as -0.5, while the Placement that predicts the
            // result uses 0.5.
            record->scale = -0.5f;
            record->verticalAlign = 0;
            record->horizontalAlign = 0;
            record->verticalOffset = -1; // centimetres, down
            record->horizontalOffset = 1;
            // The record counts in centimetres and the prediction in points: 72 / 2.54 is about
            // 28.35 points to the right and down.
            placed = {0.5, true, 72 / 2.54};
        }
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        const QString out = path("lettered.pdf");
        QVERIFY(doc->save(out, nullptr));

        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
        // An empty result means that every renderer showed the expected colour at the sample
        // points; otherwise it tells which did not.
        const QString wrong =
            RendererCheck::mismatches(out, 2, letterheadSamples(view, placed), RendererCheck::all(), 48);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const QString text = pageText(out, 2);
        QVERIFY2(text.contains(LetterheadFixture::headingOf(1)) && text.contains("Page 2"), qPrintable(text));
        QCOMPARE(countOf(out, "/Annot"), 0);
    }

    void mapsPagesOfAMultiPageSource_data()
    {
        QTest::addColumn<int>("mapping");
        QTest::addColumn<int>("chosen");
        // Sheets count from 1 here, as the headings do, unlike the indexes in mapping_data.
        QTest::addColumn<QVector<int>>("sheets"); // the sheet each of four pages shows
        QTest::newRow("one chosen page") << 0 << 2 << QVector<int>{2, 2, 2, 2};
        QTest::newRow("cycle") << 1 << 1 << QVector<int>{1, 2, 1, 2};
        QTest::newRow("repeat last") << 2 << 1 << QVector<int>{1, 2, 2, 2};
    }
    void mapsPagesOfAMultiPageSource()
    {
        QFETCH(int, mapping);
        QFETCH(int, chosen);
        QFETCH(QVector<int>, sheets);
        QVERIFY(PdfFixtures::writePages(path("four.pdf"), a4Pages(4)));
        ComPtr<PdfDocument> doc = PdfDocument::open(path("four.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record record = newRecord();
        QCOMPARE(sourcesOf(doc.get())->attachPdfPage(record.get(), path("stationery.pdf"), chosen, uint32_t(mapping),
                                                     nullptr),
                 S_OK);
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        const QString out = path("mapped.pdf");
        QVERIFY(doc->save(out, nullptr));
        QVERIFY(PdfFixtures::qpdfCheck(out));
        for (int page = 1; page <= sheets.size(); ++page) {
            const QString text = pageText(out, page);
            // The heading of the other sheet has to be missing as well; a page with both sheets
            // under it would otherwise pass.
            const int other = sheets[page - 1] == 1 ? 2 : 1;
            QVERIFY2(text.contains(LetterheadFixture::headingOf(sheets[page - 1]))
                         && !text.contains(LetterheadFixture::headingOf(other))
                         && text.contains(QString("Page %1").arg(page)),
                     qPrintable(QString("page %1: %2").arg(page).arg(text)));
        }
        // Each sheet shown comes over once (its page form, its picture, and a background
        // form around it for one page; with a mapping the page form is the background
        // form), and the font program the sheets share once for all.
        const int shown = QSet<int>(sheets.begin(), sheets.end()).size();
        QCOMPARE(countOf(out, "/Subtype /Form"), mapping == 0 ? 2 * shown : shown);
        QCOMPARE(countOf(out, "/Subtype /Image"), shown);
        QCOMPARE(countOf(out, "/FontFile2"), countOf(path("stationery.pdf"), "/FontFile2"));
    }

    // A find reads the source back; an update keeps it without the file (the forms the
    // document has are painted again); a remove, an undo and a save leave nothing behind.
    void findUpdateAndRemove()
    {
        QVERIFY(PdfFixtures::writePages(path("letter4.pdf"), a4Pages(4)));
        // A copy, because the test deletes its source later and the other tests still need the
        // stationery.
        QVERIFY(QFile::copy(path("stationery.pdf"), path("gone.pdf")));
        ComPtr<PdfDocument> doc = PdfDocument::open(path("letter4.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        const QString plain = path("letter4-plain.pdf");
        // Saved before any background exists, as the measure for the sizes after the remove and
        // after the undo.
        QVERIFY(doc->save(plain, nullptr));
        Record record = newRecord();
        QCOMPARE(sourcesOf(doc.get())->attachPdfPage(record.get(), path("gone.pdf"), 1, 2, nullptr), S_OK);
        doc->notifyBackgroundChangeStarting(true); // as the plug-in does, for the undo below
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        const QString added = path("letter4-added.pdf");
        QVERIFY(doc->save(added, nullptr));
        // From here on the imported pages can come only from the document. The calls on the
        // reopened file below depend on that.
        QVERIFY(QFile::remove(path("gone.pdf")));
        // Other tools read the settings XML: it names the file and the page, once for the
        // two forms of the cycle, which share their settings.
        QCOMPARE(countOf(added, "<SourceFile type=\"\" name=\""
                                    + QFile::encodeName(QFileInfo(path("gone.pdf")).absoluteFilePath())
                                    + "\" page=\"1\"/>"),
                 1);

        // A second, independent document read from the saved file. The first one stays open with
        // its undo step, which is used at the end.
        ComPtr<PdfDocument> reopened = PdfDocument::open(added, QString(), nullptr, nullptr);
        QVERIFY(reopened);
        Record found = newRecord();
        QVERIFY(reopened->hasBackground(found.get(), nullptr));
        QCOMPARE(found->sourceType, 2u);
        QString file;
        int32_t page = 0;
        // Starts at a value other than the expected 2, as does `count`, so a call that succeeds
        // without filling them in is noticed.
        uint32_t mapping = 9;
        int32_t count = 0;
        QCOMPARE(sourcesOf(reopened.get())->pdfPageOf(found.get(), &file, &page, &mapping, &count), S_OK);
        QCOMPARE(file, QFileInfo(path("gone.pdf")).absoluteFilePath());
        QCOMPARE(found->auxText.toQString(), file);
        QCOMPARE(mapping, 2u);
        QCOMPARE(count, 2);

        found->opacity = 0.5f;
        QCOMPARE(reopened->updateBackground(found.get(), {}, nullptr), S_OK);
        const QString updated = path("letter4-updated.pdf");
        QVERIFY(reopened->save(updated, nullptr));
        QVERIFY(PdfFixtures::qpdfCheck(updated));
        // The two imported pages, which are the background forms themselves.
        QCOMPARE(countOf(updated, "/Subtype /Form"), 2);
        // Page 4 lies past the end of the two-page source, so it shows the last sheet. The mapping
        // has survived the update.
        QVERIFY2(pageText(updated, 4).contains(LetterheadFixture::headingOf(2)), qPrintable(pageText(updated, 4)));
        QVERIFY(countOf(updated, "/CA 0.5") >= 1);

        std::vector<int32_t> changed;
        QVERIFY(reopened->deleteBackground(found.get(), {}, changed, nullptr));
        const QString removed = path("letter4-removed.pdf");
        QVERIFY(reopened->save(removed, nullptr));
        QCOMPARE(countOf(removed, "/Subtype /Form"), 0);
        QCOMPARE(countOf(removed, "/FontFile2"), 0);
        // Objects that nothing refers to any more would escape countOf, since qpdf drops them, but
        // they still add to the size. One percent of play allows small differences: a plain file
        // of 10000 bytes permits 10100.
        QVERIFY2(QFileInfo(removed).size() <= QFileInfo(plain).size() * 1.01,
                 qPrintable(QString("%1 against %2").arg(QFileInfo(removed).size()).arg(QFileInfo(plain).size())));

        // Undoes the add on the first document, back to the state announced before it. The save in
        // between must not have cost it that step.
        QVERIFY(doc->undo());
        const QString undone = path("letter4-undone.pdf");
        QVERIFY(doc->save(undone, nullptr));
        QCOMPARE(countOf(undone, "/Subtype /Form"), 0);
        QVERIFY(QFileInfo(undone).size() <= QFileInfo(plain).size() * 1.01);
    }

    // A document that names its background form as the imported page (which would paint
    // itself) is not believed: without the file, the update fails and changes nothing.
    void distrustsTheFormsADocumentNames()
    {
        QVERIFY(PdfFixtures::writePages(path("named.pdf"), a4Pages(2)));
        QVERIFY(QFile::copy(path("letterhead.pdf"), path("doubtful.pdf")));
        {
            // The inner scope closes the document before its source is deleted and its own saved
            // file is read again with qpdf.
            ComPtr<PdfDocument> doc = PdfDocument::open(path("named.pdf"), QString(), nullptr, nullptr);
            Record record = newRecord();
            QCOMPARE(sourcesOf(doc.get())->attachPdfPage(record.get(), path("doubtful.pdf"), 1, 0, nullptr), S_OK);
            QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
            QVERIFY(doc->save(path("named.pdf"), nullptr));
        }
        // With the file gone, the update has only the forms named in the document to turn to, and
        // these are falsified next.
        QVERIFY(QFile::remove(path("doubtful.pdf")));
        QPDF lying;
        lying.processFile(QFile::encodeName(path("named.pdf")).constData());
        for (QPDFObjectHandle page : lying.getAllPages()) {
            QPDFObjectHandle form = page.getKey("/Resources").getKey("/XObject").getKey("/PdfBgFm0");
            QVERIFY(form.isStream());
            // Lists the background form as its own source page. Painting it again from that list
            // would put the form inside itself.
            form.getDict()
                .getKey("/PieceInfo")
                .getKey("/PdfBackground")
                .getKey("/Private")
                .replaceKey("/SourceForms", QPDFObjectHandle::newArray({form}));
        }
        QVERIFY(writePdf(lying, path("lying.pdf")));

        ComPtr<PdfDocument> doc = PdfDocument::open(path("lying.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record found = newRecord();
        // The settings are still readable, so the find succeeds; only the update, which needs the
        // page itself, has to fail.
        QVERIFY(doc->hasBackground(found.get(), nullptr));
        QCOMPARE(found->sourceType, 2u);
        QVERIFY(FAILED(doc->updateBackground(found.get(), {}, nullptr)));
        // The failure has to come before the first change, so that the document does not count as
        // modified.
        QVERIFY(!doc->isModified());
    }

    // The document as its own source: its page 2 under each page, copied, not imported.
    void usesTheDocumentItself()
    {
        QVERIFY(PdfFixtures::writePages(path("self.pdf"), a4Pages(3)));
        ComPtr<PdfDocument> doc = PdfDocument::open(path("self.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record record = newRecord();
        // The path is that of the open document itself, which has to be recognised as such for the
        // page to be copied inside it.
        QCOMPARE(sourcesOf(doc.get())->attachPdfPage(record.get(), path("self.pdf"), 2, 0, nullptr), S_OK);
        record->opacity = 0.3f;
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        const QString out = path("self-out.pdf");
        QVERIFY(doc->save(out, nullptr));
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
        const QString text = pageText(out, 1);
        QVERIFY2(text.contains("Page 1") && text.contains("Page 2"), qPrintable(text));
        // An import from the file would bring a second font object; one alone shows that the copy
        // shares the document's.
        QCOMPARE(countOf(out, "/BaseFont /Helvetica"), 1);
        // The page that serves as the source carries the background as well. A form that led back
        // to itself would be an endless nesting, so each renderer has to deliver an image.
        for (RendererCheck::Renderer r : RendererCheck::all()) {
            QString error;
            QVERIFY2(!RendererCheck::render(r, out, 2, 24, &error).isNull(), qPrintable(error));
        }
    }

    void refusesBadSourcesLeavingTheRecord_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        // Held as int, since that is the type the table and the comparison below use for the
        // status codes.
        QTest::addColumn<int>("status");
        QTest::newRow("password") << "locked.pdf" << 1 << int(E_ACCESSDENIED);
        QTest::newRow("no such page") << "stationery.pdf" << 3 << int(E_BOUNDS);
        QTest::newRow("not a pdf") << "note.txt" << 1 << int(E_INVALIDARG);
        QTest::newRow("beyond repair") << "lost.pdf" << 1 << int(E_INVALIDARG);
    }
    void refusesBadSourcesLeavingTheRecord()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(int, status);
        QVERIFY(PdfFixtures::writeEncrypted(path("letterhead.pdf"), path("locked.pdf"), "user", "owner", true));
        QVERIFY(PdfFixtures::writeUnrecoverable(path("lost.pdf")));
        QVERIFY(PdfFixtures::writeNotPdf(path("note.txt")));
        ComPtr<PdfDocument> doc = PdfDocument::open(path("letter.pdf"), QString(), nullptr, nullptr);
        QVERIFY(doc);
        Record record = newRecord();
        QString message;
        // Each kind of refusal has its own code, so a caller can tell a password from a wrong page
        // number without reading the message.
        QCOMPARE(int(sourcesOf(doc.get())->attachPdfPage(record.get(), path(file), page, 0, &message)), status);
        QVERIFY(!message.isEmpty());
        // A refused source must leave the record as newRecord made it: no type, no picture, and
        // nothing that pdfPageOf would take for a PDF page.
        QCOMPARE(record->sourceType, 0u);
        QVERIFY(!record->imageData);
        QCOMPARE(sourcesOf(doc.get())->pdfPageOf(record.get(), nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    }

private:
    // Only joins the name to the directory; the file need not exist, which the row with a missing
    // file uses.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Created with the test object and deleted with its contents when that object goes, so nothing
    // needs cleaning up by hand.
    QTemporaryDir m_dir;
};

// Supplies main(). The class with Q_OBJECT stands in this source file and not in a header, so the
// code moc generates for it has to be included after it.
QTEST_MAIN(TestPdfPageSource)
#include "tst_pdfpagesource.moc"
