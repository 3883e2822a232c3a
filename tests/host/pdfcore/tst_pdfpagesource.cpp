#include "pdfcore/pdfpagesource.h"

#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfpageimporter.h"
#include "pdfrender/pdfpagerenderer.h"
#include "support/letterheadfixture.h"
#include "support/pdffixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

using PdfFixtures::PageSpec;
using Mapping = PdfPageSource::Mapping;

namespace {

using Source = std::unique_ptr<PdfPageSource, void (*)(PdfPageSource *)>;

Source openSource(const QString &path, int page = 1, Mapping mapping = Mapping::OnePage, QString *error = nullptr,
                  QStringList *warnings = nullptr)
{
    QString ignored;
    return Source(PdfPageSource::open(path, page, mapping, error ? error : &ignored, warnings),
                  [](PdfPageSource *s) { PdfPageSource::destroy(s); });
}

// Paints `form` first on `page`, the way a background is painted: under the content.
void paintUnder(QPDF &pdf, QPDFObjectHandle page, QPDFObjectHandle form)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    xobjects.replaceKey("/TestPg", form);
    std::vector<QPDFObjectHandle> contents{pdf.newStream("q /TestPg Do Q\n")};
    QPDFObjectHandle old = page.getKey("/Contents");
    if (old.isArray()) {
        for (auto &item : old.aitems())
            contents.push_back(item);
    } else if (old.isStream()) {
        contents.push_back(old);
    }
    page.replaceKey("/Contents", QPDFObjectHandle::newArray(contents));
}

bool writePdf(QPDF &pdf, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.setStaticID(true);
    writer.write();
    return true;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80;
}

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

QImage renderFirstPage(const QString &path)
{
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(path, QString(), &error, nullptr);
    if (!doc)
        return QImage();
    PdfPageRenderer renderer(doc.get());
    return renderer.render(0, 72.0);
}

QString pdfToText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int countOf(const QString &path, const QByteArray &what)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path,
                                     QStringLiteral("-")});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().count(what);
}

} // namespace

class TestPdfPageSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(LetterheadFixture::write(path("letterhead.pdf"), 1, true));
        QVERIFY(LetterheadFixture::write(path("stationery.pdf"), 2));
        QVERIFY(PdfFixtures::writeSimple(path("letter.pdf"), 3));
    }

    void open_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mapping");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message"); // a part of the error, or of a warning
        QTest::newRow("letterhead") << "letterhead.pdf" << 1 << 0 << true << "";
        QTest::newRow("second of two") << "stationery.pdf" << 2 << 0 << true << "";
        QTest::newRow("page 0") << "stationery.pdf" << 0 << 0 << false << "no page 0";
        QTest::newRow("page past the end") << "stationery.pdf" << 3 << 0 << false << "1 to 2";
        QTest::newRow("cycle needs no page") << "stationery.pdf" << 9 << 1 << true << "";
        QTest::newRow("password") << "locked.pdf" << 1 << 0 << false << "password";
        QTest::newRow("repaired") << "broken.pdf" << 1 << 0 << true << "repaired";
        QTest::newRow("unrecoverable") << "lost.pdf" << 1 << 0 << false << "cannot be repaired";
        QTest::newRow("not a pdf") << "note.txt" << 1 << 0 << false << "not a PDF";
        QTest::newRow("missing") << "nowhere.pdf" << 1 << 0 << false << "Cannot open";
    }
    void open()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(int, mapping);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        QVERIFY(PdfFixtures::writeEncrypted(path("letterhead.pdf"), path("locked.pdf"), "user", "owner", true));
        QVERIFY(PdfFixtures::writeBrokenXref(path("letterhead.pdf"), path("broken.pdf")));
        QVERIFY(PdfFixtures::writeUnrecoverable(path("lost.pdf")));
        QVERIFY(PdfFixtures::writeNotPdf(path("note.txt")));

        QString error;
        QStringList warnings;
        Source source = openSource(path(file), page, Mapping(mapping), &error, &warnings);
        QCOMPARE(bool(source), opens);
        const QString told = opens ? warnings.join(' ') : error;
        if (message.isEmpty())
            QVERIFY2(told.isEmpty(), qPrintable(told));
        else
            QVERIFY2(told.contains(message), qPrintable(told));
        if (source) {
            QCOMPARE(PdfPageSource::fromHandle(source.get()), source.get());
            QCOMPARE(source->filePath(), QFileInfo(path(file)).absoluteFilePath());
        }
    }

    void handlesAreRegistered()
    {
        int notASource = 0;
        QVERIFY(!PdfPageSource::fromHandle(&notASource));
        PdfPageSource::destroy(&notASource); // does no harm
        PdfPageSource *source = PdfPageSource::open(path("letterhead.pdf"), 1, Mapping::OnePage, nullptr, nullptr);
        QVERIFY(source);
        PdfPageSource::destroy(source);
        QVERIFY(!PdfPageSource::fromHandle(source));
        PdfPageSource::destroy(source); // a second time too
    }

    void mapping_data()
    {
        QTest::addColumn<int>("mapping");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QVector<int>>("expected"); // source page of document pages 0..n-1
        QTest::newRow("one page") << 0 << 2 << QVector<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("cycle") << 1 << 1 << QVector<int>{0, 1, 2, 0, 1, 2, 0};
        QTest::newRow("repeat last") << 2 << 1 << QVector<int>{0, 1, 2, 2, 2, 2, 2};
        QTest::newRow("unknown stored value is one page") << 7 << 3 << QVector<int>{2, 2, 2, 2, 2, 2, 2};
    }
    void mapping()
    {
        QFETCH(int, mapping);
        QFETCH(int, chosen);
        QFETCH(QVector<int>, expected);
        QVector<int> got;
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
        PdfPageImporter importer(target, *source, false);
        std::vector<QPDFObjectHandle> pages = target.getAllPages();
        for (int i = 0; i < int(pages.size()); ++i)
            paintUnder(target, pages[size_t(i)], importer.form(source->sourcePageFor(i)));
        QVERIFY(importer.form(0).isSameObjectAs(pages[0].getKey("/Resources").getKey("/XObject").getKey("/TestPg")));
        QVERIFY(importer.form(0).isSameObjectAs(pages[2].getKey("/Resources").getKey("/XObject").getKey("/TestPg")));
        QVERIFY(!importer.form(0).isSameObjectAs(importer.form(1)));
        QCOMPARE(importer.size(0), QSizeF(595, 842));
        QVERIFY(writePdf(target, path("stationed.pdf")));

        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(path("stationed.pdf"), &check), qPrintable(check));
        const QString text = pdfToText(path("stationed.pdf"));
        QVERIFY2(text.contains(LetterheadFixture::headingOf(1)), qPrintable(text));
        QVERIFY2(text.contains(LetterheadFixture::headingOf(2)), qPrintable(text));
        QVERIFY2(text.contains("Hello fixtures"), qPrintable(text));
        // Two page forms, one embedded font program and one picture shared by both.
        QCOMPARE(countOf(path("stationed.pdf"), "/Subtype /Form"), 2);
        QCOMPARE(countOf(path("stationed.pdf"), "/FontFile2"), countOf(path("stationery.pdf"), "/FontFile2"));
        QCOMPARE(countOf(path("stationed.pdf"), "/Subtype /Image"), countOf(path("stationery.pdf"), "/Subtype /Image"));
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
        const QRectF media(0, 0, 400, 200);
        QTest::newRow("plain") << media << QRectF() << 0;
        QTest::newRow("rotated 90") << media << QRectF() << 90;
        QTest::newRow("rotated 180") << media << QRectF() << 180;
        QTest::newRow("rotated 270") << media << QRectF() << 270;
        QTest::newRow("rotated -90") << media << QRectF() << -90;
        QTest::newRow("cropped") << media << QRectF(50, 30, 300, 160) << 0;
        QTest::newRow("cropped and rotated") << media << QRectF(50, 30, 300, 160) << 90;
        QTest::newRow("media box off the origin") << QRectF(100, 100, 400, 200) << QRectF() << 270;
    }
    void showsThePageAsItsReaderDoes()
    {
        QFETCH(QRectF, media);
        QFETCH(QRectF, crop);
        QFETCH(int, rotate);
        PageSpec spec;
        spec.mediaBox = media;
        spec.cropBox = crop;
        spec.rotate = rotate;
        // A blue mark off the centre in both directions, so every turn and mirror shows.
        spec.content = "0 0 1 rg " + QByteArray::number(media.left() + 60) + ' '
                       + QByteArray::number(media.top() + 40) + " 90 30 re f";
        QVERIFY(PdfFixtures::writePages(path("turned.pdf"), {spec}));
        Source source = openSource(path("turned.pdf"));
        QVERIFY(source);
        const QSizeF size = source->pageSize(0);

        PageSpec plain;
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
        QVERIFY(!want.isEmpty());
        const auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY2(close(want.left(), have.left()) && close(want.top(), have.top()) && close(want.right(), have.right())
                     && close(want.bottom(), have.bottom()),
                 qPrintable(QStringLiteral("want %1,%2 %3x%4, have %5,%6 %7x%8")
                                .arg(want.x()).arg(want.y()).arg(want.width()).arg(want.height())
                                .arg(have.x()).arg(have.y()).arg(have.width()).arg(have.height())));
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
        QPDFObjectHandle form = importer.form(1);
        QVERIFY(form.getDict().getKey("/Resources").getKey("/Font").getKey("/F1").isSameObjectAs(
            pages[1].getKey("/Resources").getKey("/Font").getKey("/F1")));
        for (QPDFObjectHandle &page : pages)
            paintUnder(target, page, form);
        QPDFObjectHandle formXObjects = form.getDict().getKey("/Resources").getKey("/XObject");
        QVERIFY(!formXObjects.isDictionary() || !formXObjects.hasKey("/TestPg"));
        std::shared_ptr<Buffer> data = form.getStreamData();
        const QByteArray content(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
        QVERIFY2(content.contains("Hello fixtures") && !content.contains("TestPg"), content.constData());
        QVERIFY(writePdf(target, path("itself.pdf")));
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(path("itself.pdf"), &check), qPrintable(check));
        QCOMPARE(countOf(path("itself.pdf"), "/BaseFont /Helvetica"), 1);
        QVERIFY(!renderFirstPage(path("itself.pdf")).isNull());
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPdfPageSource)
#include "tst_pdfpagesource.moc"
