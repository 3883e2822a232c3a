#include "pdfcore/pdfdocument.h"

#include "pdfcore/backgroundeditor.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfpagerenderer.h"
#include "support/pdffixtures.h"

#include "model/backgroundconversion.h"
#include "model/backgroundparams.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>

#include <memory>

using PdfFixtures::PageSpec;

namespace {

using Record = std::unique_ptr<BackgroundParams, void (*)(BackgroundParams *)>;

Record newRecord()
{
    // Records may hold a picture; ours are freed through the core like the plug-in does.
    return Record(new BackgroundParams, [](BackgroundParams *r) {
        BackgroundPicture::destroy(r->imageData);
        r->imageData = nullptr;
        delete r;
    });
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70;
}

// The smallest rectangle holding every red pixel.
QRect redBounds(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isRed(image.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

bool near(const QRect &a, const QRectF &b, double slack = 2.0)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.right() + 1 - b.right()) <= slack && std::abs(a.bottom() + 1 - b.bottom()) <= slack;
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

void attach(PdfDocument *doc, BackgroundParams *record, const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(doc->attachPicture(record, argb.width(), argb.height(), argb.constBits()), S_OK);
    record->sourceType = 1;
}

// The state of every page as qpdf holds it, resources resolved.
QStringList pageState(PdfDocument *doc)
{
    QMutexLocker lock(&doc->mutex());
    QStringList out;
    for (QPDFObjectHandle page : doc->qpdf().getAllPages())
        out << QString::fromStdString(page.getKey("/Contents").unparse() + " | "
                                      + page.getKey("/Resources").unparseResolved());
    out << QString::fromStdString(doc->qpdf().getRoot().getKey("/OCProperties").unparseResolved());
    return out;
}

// Cancels once the core has reported `after` times.
class CancellingProgress : public PDFBackground::IProgress
{
public:
    explicit CancellingProgress(int after) : m_after(after) {}
    void setProgress(int value) override
    {
        values.append(value);
        if (values.size() >= m_after)
            cancelRequested = true;
    }
    QVector<int> values;

private:
    int m_after;
};

} // namespace

class TestPdfBackground : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void placement_data();
    void placement();
    void rotationIsCounterClockwise();
    void opacityBlendsWithPaper();
    void survivesUnbalancedContent();
    void selectPages_data();
    void selectPages();
    void roundTrip_data();
    void roundTrip();
    void addThenDeleteRestoresContent();
    void sharedContentStaysShared();
    void foreignBackground_data();
    void foreignBackground();
    void updateReplacesEveryBackground();
    void cancelLeavesDocumentUnchanged_data();
    void cancelLeavesDocumentUnchanged();
    void refusedWithoutModifyPermission();
    void previewFlowOnExtractedPage();

private:
    ComPtr<PdfDocument> openFixture(const QString &name, const QVector<PageSpec> &pages);
    QTemporaryDir m_dir;
};

ComPtr<PdfDocument> TestPdfBackground::openFixture(const QString &name, const QVector<PageSpec> &pages)
{
    const QString file = m_dir.filePath(name);
    if (!PdfFixtures::writePages(file, pages))
        return nullptr;
    return PdfDocument::open(file, QString(), nullptr, nullptr);
}

void TestPdfBackground::placement_data()
{
    QTest::addColumn<QRectF>("media");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<int>("pageRotate");
    QTest::addColumn<int>("picture");     // 0: colour; else a red picture of picture x picture/2 pixels
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("halign");
    QTest::addColumn<int>("valign");
    QTest::addColumn<float>("hoffset");
    QTest::addColumn<float>("voffset");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QRectF>("expected"); // red area in the rendered page, 72 dpi, top-left origin
    QTest::addColumn<QPoint>("white");    // a point that must stay white, or (-1, -1)

    const QRectF letter(0, 0, 612, 792);
    const QPoint none(-1, -1);
    // A half-size colour is 306 x 396 on a letter page.
    QTest::newRow("centre") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << 0.f << 3
                            << QRectF(153, 198, 306, 396) << none;
    QTest::newRow("left top") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3
                              << QRectF(0, 0, 306, 396) << none;
    QTest::newRow("right bottom, 1 inch left, 1 inch up")
        << letter << QRectF() << 0 << 0 << -0.5f << 0 << 2 << 2 << -1.f << 1.f << 1 << QRectF(234, 324, 306, 396) << none;
    QTest::newRow("right bottom, cm") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 2 << 2 << -2.54f << 2.54f << 3
                                      << QRectF(234, 324, 306, 396) << none;
    QTest::newRow("percent of width and height")
        << letter << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 0 << 10.f << -10.f << 10 << QRectF(61.2, 79.2, 306, 396)
        << none;
    QTest::newRow("mm") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 25.4f << 0.f << 2
                        << QRectF(225, 198, 306, 396) << none;
    QTest::newRow("pica") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << -6.f << 4
                          << QRectF(153, 270, 306, 396) << none;
    QTest::newRow("point, up") << letter << QRectF() << 0 << 0 << -0.5f << 0 << 1 << 1 << 0.f << 72.f << 0
                               << QRectF(153, 126, 306, 396) << none;
    // Turned a quarter, the page's own shape fits 612 x 473.
    QTest::newRow("rotated 90") << letter << QRectF() << 0 << 0 << -1.f << 90 << 1 << 1 << 0.f << 0.f << 3
                                << QRectF(0, 159.5, 612, 473) << none;
    QTest::newRow("rotated 45 on a square page")
        << QRectF(0, 0, 400, 400) << QRectF() << 0 << 0 << -1.f << 45 << 1 << 1 << 0.f << 0.f << 3
        << QRectF(0, 0, 400, 400) << QPoint(30, 30);
    QTest::newRow("page /Rotate 90, left top")
        << letter << QRectF() << 90 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3 << QRectF(0, 0, 396, 306) << none;
    QTest::newRow("page /Rotate 180, right top, up")
        << letter << QRectF() << 180 << 0 << -0.5f << 0 << 2 << 0 << 0.f << -36.f << 0 << QRectF(306, 36, 306, 396)
        << none;
    QTest::newRow("CropBox, right bottom")
        << letter << QRectF(100, 100, 300, 400) << 0 << 0 << -0.5f << 0 << 2 << 2 << 0.f << 0.f << 3
        << QRectF(150, 200, 150, 200) << none;
    QTest::newRow("CropBox, page /Rotate 270, left top")
        << letter << QRectF(100, 100, 300, 400) << 270 << 0 << -0.5f << 0 << 0 << 0 << 0.f << 0.f << 3
        << QRectF(0, 0, 200, 150) << none;
    QTest::newRow("negative origin") << QRectF(-306, -396, 612, 792) << QRectF() << 0 << 0 << -0.5f << 0 << 0 << 2
                                     << 0.f << 0.f << 3 << QRectF(0, 396, 306, 396) << none;
    // A 2:1 picture fits the width: 612 x 306.
    QTest::newRow("picture keeps its proportions")
        << letter << QRectF() << 0 << 200 << -1.f << 0 << 1 << 1 << 0.f << 0.f << 3 << QRectF(0, 243, 612, 306) << none;
    QTest::newRow("picture at its own size") << letter << QRectF() << 0 << 200 << 1.f << 0 << 0 << 0 << 0.f << 0.f
                                             << 3 << QRectF(0, 0, 200, 100) << none;
    QTest::newRow("picture rotated 90 on a turned page")
        << letter << QRectF() << 90 << 200 << -1.f << 90 << 1 << 1 << 0.f << 0.f << 3 << QRectF(243, 0, 306, 612)
        << none;
}

void TestPdfBackground::placement()
{
    QFETCH(QRectF, media);
    QFETCH(QRectF, crop);
    QFETCH(int, pageRotate);
    QFETCH(int, picture);
    QFETCH(float, scale);
    QFETCH(int, rotation);
    QFETCH(int, halign);
    QFETCH(int, valign);
    QFETCH(float, hoffset);
    QFETCH(float, voffset);
    QFETCH(int, unit);
    QFETCH(QRectF, expected);
    QFETCH(QPoint, white);

    PageSpec spec;
    spec.mediaBox = media;
    spec.cropBox = crop;
    spec.rotate = pageRotate;
    spec.content = " ";
    ComPtr<PdfDocument> doc = openFixture("placement.pdf", {spec});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    if (picture) {
        QImage image(picture, picture / 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        attach(doc.get(), record.get(), image);
    }
    record->scale = scale;
    record->rotation = rotation;
    record->horizontalAlign = uint32_t(halign);
    record->verticalAlign = uint32_t(valign);
    record->horizontalOffset = hoffset;
    record->verticalOffset = voffset;
    record->offsetUnit = uint32_t(unit);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    QVERIFY(!image.isNull());
    const QRect red = redBounds(image);
    QVERIFY2(near(red, expected), qPrintable(describe(red)));
    if (white.x() >= 0)
        QVERIFY(!isRed(image.pixel(white)));
}

void TestPdfBackground::rotationIsCounterClockwise()
{
    PageSpec spec;
    spec.mediaBox = QRectF(0, 0, 400, 400);
    spec.content = " ";
    ComPtr<PdfDocument> doc = openFixture("ccw.pdf", {spec});
    QVERIFY(doc);
    // Left half red, right half blue.
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 50, 100, Qt::red);
    Record record = newRecord();
    attach(doc.get(), record.get(), picture);
    record->rotation = 90;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    // Turned left, what was on the left is now at the bottom.
    QVERIFY(isRed(image.pixel(200, 300)));
    QCOMPARE(qBlue(image.pixel(200, 100)), 255);
    QCOMPARE(qRed(image.pixel(200, 100)), 0);
}

void TestPdfBackground::opacityBlendsWithPaper()
{
    ComPtr<PdfDocument> doc = openFixture("opacity.pdf", {PageSpec()});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 0, 255);
    record->opacity = 0.5f;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 36);
    const QRgb c = image.pixel(150, 150);
    QVERIFY2(std::abs(qRed(c) - 128) <= 3 && qBlue(c) == 255, qPrintable(QString::number(c, 16)));
    // The page's own content is painted over the background.
    QCOMPARE(qGray(image.pixel(20, image.height() - 20)), 0);
}

void TestPdfBackground::survivesUnbalancedContent()
{
    // The page's content leaves its graphics state changes open.
    PageSpec spec;
    spec.content = "q 0 0 1 rg q 2 0 0 2 0 0 cm 0 0 50 50 re f";
    ComPtr<PdfDocument> doc = openFixture("unbalanced.pdf", {spec});
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    record->scale = -0.5f;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    QVERIFY(near(redBounds(image), QRectF(153, 198, 306, 396)));
    // The page's blue square is drawn at its own place and size, unaffected.
    QCOMPARE(image.pixel(50, 792 - 50), qRgb(0, 0, 255));
    QVERIFY(image.pixel(110, 792 - 50) != qRgb(0, 0, 255));
    const QString out = m_dir.filePath("unbalanced-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
}

void TestPdfBackground::selectPages_data()
{
    QTest::addColumn<std::vector<int32_t>>("list");
    QTest::addColumn<int>("even");
    QTest::addColumn<int>("odd");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<int>>("expected");

    QTest::newRow("all") << std::vector<int32_t>{} << 1 << 1 << 4 << std::vector<int>{0, 1, 2, 3};
    QTest::newRow("odd page numbers") << std::vector<int32_t>{} << 0 << 1 << 5 << std::vector<int>{0, 2, 4};
    QTest::newRow("even page numbers") << std::vector<int32_t>{} << 1 << 0 << 5 << std::vector<int>{1, 3};
    QTest::newRow("even of one page") << std::vector<int32_t>{} << 1 << 0 << 1 << std::vector<int>{};
    QTest::newRow("list beats flags") << std::vector<int32_t>{3, 0, 3, 9, -1} << 1 << 0 << 5 << std::vector<int>{0, 3};
}

void TestPdfBackground::selectPages()
{
    QFETCH(std::vector<int32_t>, list);
    QFETCH(int, even);
    QFETCH(int, odd);
    QFETCH(int, count);
    QFETCH(std::vector<int>, expected);
    BackgroundParams record;
    record.evenPages = uint32_t(even);
    record.oddPages = uint32_t(odd);
    QCOMPARE(BackgroundEditor::selectPages(record, list, count), expected);
}

void TestPdfBackground::roundTrip_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("colour, custom pages") << false << 3 << "1,3";
    QTest::newRow("colour, percent") << false << 10 << "";
    QTest::newRow("picture with transparency") << true << 2 << "2-3";
}

void TestPdfBackground::roundTrip()
{
    QFETCH(bool, picture);
    QFETCH(int, unit);
    QFETCH(QString, pageText);

    const QString file = m_dir.filePath("roundtrip.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 3));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    QImage image(7, 5, QImage::Format_ARGB32);
    if (picture) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 30, y * 40, 200, x == 3 ? 77 : 255));
        attach(doc.get(), record.get(), image);
        record->auxText = KWideString(QStringLiteral("C:/photos/a long picture name.png"));
    }
    BackgroundConversion::setColor(*record, 51, 102, 204);
    record->scale = -0.53f;
    record->rotation = -37;
    record->opacity = 0.42f;
    record->verticalAlign = 0;
    record->horizontalAlign = 2;
    record->verticalOffset = -12;
    record->horizontalOffset = 7;
    record->offsetUnit = uint32_t(unit);
    std::vector<int32_t> pages;
    if (!pageText.isEmpty()) {
        record->pageRangeText = KWideString(pageText);
        pages = pageText == "1,3" ? std::vector<int32_t>{0, 2} : std::vector<int32_t>{1, 2};
    }
    QCOMPARE(doc->addBackground(record.get(), pages, nullptr), S_OK);
    const QString out = m_dir.filePath("roundtrip-out.pdf");
    QString error;
    QVERIFY2(doc->save(out, &error), qPrintable(error));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));

    ComPtr<PdfDocument> again = PdfDocument::open(out, QString(), nullptr, nullptr);
    QVERIFY(again);
    Record found = newRecord();
    QVERIFY(again->hasBackground(found.get(), nullptr));
    QCOMPARE(found->sourceType, record->sourceType);
    QCOMPARE(found->auxText.toQString(), record->auxText.toQString());
    QCOMPARE(found->scale, record->scale);
    QCOMPARE(found->rotation, record->rotation);
    QCOMPARE(found->opacity, record->opacity);
    QCOMPARE(found->red, record->red);
    QCOMPARE(found->green, record->green);
    QCOMPARE(found->blue, record->blue);
    QCOMPARE(found->verticalAlign, record->verticalAlign);
    QCOMPARE(found->horizontalAlign, record->horizontalAlign);
    QCOMPARE(found->verticalOffset, record->verticalOffset);
    QCOMPARE(found->horizontalOffset, record->horizontalOffset);
    QCOMPARE(found->offsetUnit, record->offsetUnit);
    QCOMPARE(found->auxWord1, record->auxWord1);
    QCOMPARE(found->auxWord2, record->auxWord2);
    QCOMPARE(found->auxFlag1, record->auxFlag1);
    QCOMPARE(found->auxFlag2, record->auxFlag2);
    QCOMPARE(found->pageIndex1, record->pageIndex1);
    QCOMPARE(found->pageIndex2, record->pageIndex2);
    QCOMPARE(found->evenPages, record->evenPages);
    QCOMPARE(found->oddPages, record->oddPages);
    QCOMPARE(found->pageRangeText.toQString(), pageText);
    if (picture) {
        BackgroundPicture *p = BackgroundPicture::fromHandle(found->imageData);
        QVERIFY(p);
        QCOMPARE(p->image(), image);
    } else {
        QVERIFY(!found->imageData);
    }
}

void TestPdfBackground::addThenDeleteRestoresContent()
{
    const QString file = m_dir.filePath("adddelete.pdf");
    QVERIFY(PdfFixtures::writeSharedContent(file, 4));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString plain = m_dir.filePath("adddelete-plain.pdf");
    QVERIFY(doc->save(plain, nullptr));
    const QStringList before = pageState(doc.get());

    Record record = newRecord();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 200, 0, 120));
    attach(doc.get(), record.get(), picture);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    QVERIFY(pageState(doc.get()) != before);
    const QString added = m_dir.filePath("adddelete-added.pdf");
    QVERIFY(doc->save(added, nullptr));

    std::vector<int32_t> pages;
    QVERIFY(doc->deleteBackground(record.get(), pages, pages, nullptr));
    QCOMPARE(pages, (std::vector<int32_t>{0, 1, 2, 3}));
    QCOMPARE(pageState(doc.get()), before);
    const QString removed = m_dir.filePath("adddelete-removed.pdf");
    QVERIFY(doc->save(removed, nullptr));
    for (const QString &f : {added, removed}) {
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(f, &check), qPrintable(check));
    }
    QCOMPARE(PdfFixtures::pageContents(removed), PdfFixtures::pageContents(file));
    // Nothing of the background is left in the file.
    QVERIFY(QFileInfo(added).size() > QFileInfo(plain).size() + 1000);
    QVERIFY(QFileInfo(removed).size() <= QFileInfo(plain).size() * 1.01);
    // A second delete finds nothing and changes nothing.
    QVERIFY(!doc->deleteBackground(record.get(), pages, pages, nullptr));
    QVERIFY(pages.empty());
}

void TestPdfBackground::sharedContentStaysShared()
{
    const int count = 40;
    const QString file = m_dir.filePath("shared.pdf");
    QVERIFY(PdfFixtures::writeSharedContent(file, count));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString plain = m_dir.filePath("shared-plain.pdf");
    QVERIFY(doc->save(plain, nullptr));
    Record record = newRecord();
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    {
        QMutexLocker lock(&doc->mutex());
        std::set<QPDFObjGen> backgrounds, originals;
        for (QPDFObjectHandle page : doc->qpdf().getAllPages()) {
            QPDFObjectHandle contents = page.getKey("/Contents");
            QVERIFY(contents.isArray());
            QCOMPARE(contents.getArrayNItems(), 2);
            backgrounds.insert(contents.getArrayItem(0).getObjGen());
            originals.insert(contents.getArrayItem(1).getObjGen());
        }
        QCOMPARE(backgrounds.size(), size_t(1));
        QCOMPARE(originals.size(), size_t(1));
    }
    const QString out = m_dir.filePath("shared-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    // A few hundred bytes for the shared objects, and little for each page.
    const qint64 growth = QFileInfo(out).size() - QFileInfo(plain).size();
    QVERIFY2(growth < 1500 + 100 * count, qPrintable(QString::number(growth)));
}

void TestPdfBackground::foreignBackground_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<float>("opacity");
    QTest::addColumn<float>("hoffset");
    QTest::addColumn<uint32_t>("unit");

    QTest::newRow("with settings") << QByteArray(
        "<BackgroundSettings version=\"8.0\"><Scale value=\"-1.0\"/><Rotation value=\"0\"/>"
        "<Opacity value=\"0.5\"/><Location ontop=\"0\"/><Color r=\"1.0\" g=\"0.0\" b=\"0.0\"/>"
        "<Alignment vertalign=\"1\" horizalign=\"1\" vertvalue=\"0.0\" horizvalue=\"-0.02\" unit=\"10\" textalign=\"0\"/>"
        "<Appearance onprint=\"1\" onscreen=\"1\"/><PageRange start=\"-1\" end=\"-1\" even=\"1\" odd=\"1\"/>"
        "</BackgroundSettings>") << 0.5f << -2.0f << 10u;
    QTest::newRow("without settings") << QByteArray() << 1.0f << 0.0f << 3u;
}

void TestPdfBackground::foreignBackground()
{
    QFETCH(QByteArray, xml);
    QFETCH(float, opacity);
    QFETCH(float, hoffset);
    QFETCH(uint32_t, unit);

    const QString file = m_dir.filePath("foreign.pdf");
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 3, 1, 0, 0, 0.5, xml));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    // Half-opaque red over white paper.
    const QRgb pink = PdfPageRenderer(doc.get()).render(1, 36).pixel(150, 150);
    QVERIFY(qRed(pink) == 255 && std::abs(qGreen(pink) - 128) <= 2 && std::abs(qBlue(pink) - 128) <= 2);
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    QCOMPARE(found->sourceType, 0u);
    QCOMPARE(found->opacity, opacity);
    QCOMPARE(found->horizontalOffset, hoffset);
    QCOMPARE(found->offsetUnit, unit);
    if (!xml.isEmpty()) {
        QCOMPARE(found->red, 1.0f);
        QCOMPARE(found->green, 0.0f);
        QCOMPARE(found->blue, 0.0f);
    }

    std::vector<int32_t> pages;
    QVERIFY(doc->deleteBackground(found.get(), pages, pages, nullptr));
    QCOMPARE(pages.size(), size_t(3));
    for (const QByteArray &content : PdfFixtures::pageContents([&] {
             const QString out = m_dir.filePath("foreign-removed.pdf");
             doc->save(out, nullptr);
             return out;
         }())) {
        QVERIFY2(!content.contains("Artifact") && content.contains("Hello fixtures"), content.constData());
    }
    {
        QMutexLocker lock(&doc->mutex());
        QPDFObjectHandle resources = QPDFObjectHandle(doc->qpdf().getAllPages()[0]).getKey("/Resources");
        QVERIFY(!resources.getKey("/XObject").isDictionary() || !resources.getKey("/XObject").hasKey("/Fm0"));
        QVERIFY(!resources.getKey("/ExtGState").isDictionary() || !resources.getKey("/ExtGState").hasKey("/GS0"));
        QVERIFY(!doc->qpdf().getRoot().hasKey("/OCProperties"));
    }
    const QImage image = PdfPageRenderer(doc.get()).render(1, 36);
    QCOMPARE(image.pixel(150, 150), qRgb(255, 255, 255));
    QVERIFY(!doc->hasBackground(found.get(), nullptr));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(m_dir.filePath("foreign-removed.pdf"), &check), qPrintable(check));
}

void TestPdfBackground::updateReplacesEveryBackground()
{
    const QString file = m_dir.filePath("update.pdf");
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 3, 0, 1, 0, 1, QByteArray()));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 0, 255);
    record->evenPages = 0; // odd page numbers: pages 1 and 3
    QCOMPARE(doc->updateBackground(record.get(), {}, nullptr), S_OK);
    PdfPageRenderer renderer(doc.get());
    QCOMPARE(renderer.render(0, 36).pixel(150, 150), qRgb(0, 0, 255));
    QCOMPARE(renderer.render(1, 36).pixel(150, 150), qRgb(255, 255, 255));
    QCOMPARE(renderer.render(2, 36).pixel(150, 150), qRgb(0, 0, 255));
    const QVector<QByteArray> contents = PdfFixtures::pageContents([&] {
        const QString out = m_dir.filePath("update-out.pdf");
        doc->save(out, nullptr);
        return out;
    }());
    QCOMPARE(contents.size(), 3);
    QCOMPARE(contents[0].count("/Artifact"), 1);
    QCOMPARE(contents[1].count("/Artifact"), 0);
}

void TestPdfBackground::cancelLeavesDocumentUnchanged_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "add";
    QTest::newRow("update") << "update";
    QTest::newRow("delete") << "delete";
}

void TestPdfBackground::cancelLeavesDocumentUnchanged()
{
    QFETCH(QString, operation);
    const QString file = m_dir.filePath("cancel.pdf");
    QVERIFY(PdfFixtures::writeForeignColorBackground(file, 6, 0, 1, 0, 1, QByteArray()));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QStringList before = pageState(doc.get());
    Record record = newRecord();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    attach(doc.get(), record.get(), picture);

    // update reports the removal first: cancel during its adding half.
    CancellingProgress progress(operation == "update" ? 9 : 3);
    if (operation == "add") {
        QCOMPARE(doc->addBackground(record.get(), {}, &progress), E_ABORT);
    } else if (operation == "update") {
        QCOMPARE(doc->updateBackground(record.get(), {}, &progress), E_ABORT);
    } else {
        std::vector<int32_t> pages;
        QVERIFY(!doc->deleteBackground(record.get(), pages, pages, &progress));
        QVERIFY(pages.empty());
    }
    QVERIFY(progress.values.size() < 12);
    QCOMPARE(pageState(doc.get()), before);
    QVERIFY(!doc->isModified());
    const QString out = m_dir.filePath("cancel-out.pdf");
    QVERIFY(doc->save(out, nullptr));
    QCOMPARE(PdfFixtures::pageContents(out), PdfFixtures::pageContents(file));
}

void TestPdfBackground::refusedWithoutModifyPermission()
{
    const QString plain = m_dir.filePath("locked-plain.pdf");
    const QString locked = m_dir.filePath("locked.pdf");
    QVERIFY(PdfFixtures::writeSimple(plain, 2));
    QVERIFY(PdfFixtures::writeEncrypted(plain, locked, "user", "owner", false));
    ComPtr<PdfDocument> doc = PdfDocument::open(locked, "user", nullptr, nullptr);
    QVERIFY(doc);
    const QStringList before = pageState(doc.get());
    Record record = newRecord();
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), E_ACCESSDENIED);
    QCOMPARE(doc->updateBackground(record.get(), {}, nullptr), E_ACCESSDENIED);
    std::vector<int32_t> pages;
    QVERIFY(!doc->deleteBackground(record.get(), pages, pages, nullptr));
    QCOMPARE(pageState(doc.get()), before);
    QVERIFY(!doc->isModified());
}

void TestPdfBackground::previewFlowOnExtractedPage()
{
    // What the settings dialog does: extract the current page, open it in memory,
    // remove the background it carries, add the new one and render.
    const QString file = m_dir.filePath("previewsource.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 3));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 255, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    const QString page = m_dir.filePath("BackGroundPreviewInit1.pdf");
    QCOMPARE(doc->extractPages({2}, page, 0), S_OK);
    ComPtr<PdfDocument> preview = PdfDocument::openInMemory(page, QString(), nullptr, nullptr);
    QVERIFY(preview);
    PdfPageRenderer renderer(preview.get());
    QCOMPARE(renderer.render(0, 36).pixel(150, 150), qRgb(0, 255, 0));

    Record next = newRecord();
    BackgroundConversion::setColor(*next, 255, 0, 0);
    std::vector<int32_t> none;
    QVERIFY(preview->deleteBackgroundPreview(next.get(), none, none, nullptr));
    QCOMPARE(preview->addBackgroundPreview(next.get(), none, nullptr), S_OK);
    QVERIFY(isRed(renderer.render(0, 36).pixel(150, 150)));
    // The user's document is untouched by the preview.
    QCOMPARE(PdfPageRenderer(doc.get()).render(1, 36).pixel(150, 150), qRgb(0, 255, 0));
}

QTEST_MAIN(TestPdfBackground)
#include "tst_pdfbackground.moc"
