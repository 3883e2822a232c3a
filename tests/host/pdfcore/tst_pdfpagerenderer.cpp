// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfpagerenderer.h"

#include "pdfcore/pdfdocument.h"
#include "record/backgroundparams.h"
#include "support/pdffixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

#include <qpdf/QPDF.hh>

using PdfFixtures::PageLayout;

namespace {

// Share of pixels in `area` that are clearly not white.
double darkShare(const QImage &image, const QRect &area)
{
    int dark = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++all;
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return all ? double(dark) / all : 0;
}

} // namespace

class TestPdfPageRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textIsDarkPaperIsWhite();
    void rotatedPageRendersTurned();
    void followsChangesOfTheDocument();
    void renderToFit_data();
    void renderToFit();
    void badPageGivesNullImage();
    void readsTheFileWhileItIsTheState_data();
    void readsTheFileWhileItIsTheState();
    void undoAndSaveLeadBackToTheFile();

private:
    QTemporaryDir m_dir;
    QString m_temp; // the temporary folder the copies for poppler go to
};

void TestPdfPageRenderer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A folder of the test's own, so what the renderer leaves there can be seen.
    m_temp = m_dir.filePath("tmp");
    QVERIFY(QDir().mkpath(m_temp));
    qputenv("TMPDIR", QFile::encodeName(m_temp));
    QCOMPARE(QDir::tempPath(), QDir(m_temp).absolutePath());
}

void TestPdfPageRenderer::textIsDarkPaperIsWhite()
{
    PageLayout layout;
    layout.content = "BT /F1 72 Tf 100 600 Td (HHHH) Tj ET";
    const QString file = m_dir.filePath("text.pdf");
    QVERIFY(PdfFixtures::writePages(file, {layout}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    PdfPageRenderer renderer(doc.get());
    QVERIFY(renderer.isRenderable());
    QString error;
    const QImage image = renderer.render(0, 72, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(612, 792));
    // The letters stand on the baseline at y = 600 and are about 52 pt high.
    QVERIFY(darkShare(image, QRect(100, 792 - 650, 200, 45)) > 0.2);
    QCOMPARE(darkShare(image, QRect(100, 300, 300, 200)), 0.0);
}

void TestPdfPageRenderer::rotatedPageRendersTurned()
{
    PageLayout layout; // the black square sits at the MediaBox's lower left corner
    layout.rotate = 90;
    const QString file = m_dir.filePath("rotated.pdf");
    QVERIFY(PdfFixtures::writePages(file, {layout}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 72);
    QCOMPARE(image.size(), QSize(792, 612));
    // Turned clockwise, the lower left corner is shown top left.
    QVERIFY(darkShare(image, QRect(5, 5, 90, 90)) > 0.95);
    QCOMPARE(darkShare(image, QRect(5, 612 - 95, 90, 90)), 0.0);
}

void TestPdfPageRenderer::followsChangesOfTheDocument()
{
    const QString file = m_dir.filePath("changing.pdf");
    QVERIFY(PdfFixtures::writePages(file, {PageLayout()}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    PdfPageRenderer renderer(doc.get());
    QCOMPARE(darkShare(renderer.render(0, 36), QRect(100, 100, 100, 100)), 0.0);
    {
        std::unique_lock lock(doc->mutex());
        QPDF &pdf = doc->qpdf();
        QPDFObjectHandle(pdf.getAllPages()[0]).replaceKey("/Contents", pdf.newStream("0 g 0 0 612 792 re f"));
        doc->markChanged();
    }
    QVERIFY(darkShare(renderer.render(0, 36), QRect(100, 100, 100, 100)) > 0.99);
}

void TestPdfPageRenderer::renderToFit_data()
{
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("darkArea");  // inside the drawn square
    QTest::addColumn<QRect>("paperArea"); // outside the page or on its white part

    // The page is 612 x 792 with a 100 pt square at the lower left.
    QTest::newRow("same ratio") << QSizeF(306, 396) << true << QRect(3, 350, 40, 40) << QRect(100, 10, 100, 100);
    QTest::newRow("wider target, centred")
        << QSizeF(600, 396) << true << QRect(150, 350, 40, 40) << QRect(0, 0, 140, 396);
    QTest::newRow("stretched") << QSizeF(612, 396) << false << QRect(5, 350, 90, 40) << QRect(120, 10, 400, 300);
}

void TestPdfPageRenderer::renderToFit()
{
    QFETCH(QSizeF, target);
    QFETCH(bool, keepAspect);
    QFETCH(QRect, darkArea);
    QFETCH(QRect, paperArea);
    const QString file = m_dir.filePath("fit.pdf");
    QVERIFY(PdfFixtures::writePages(file, {PageLayout()}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QImage image = PdfPageRenderer(doc.get()).renderToFit(0, target, Qt::white, keepAspect);
    QCOMPARE(image.size(), target.toSize());
    QVERIFY(darkShare(image, darkArea) > 0.95);
    QCOMPARE(darkShare(image, paperArea), 0.0);
}

void TestPdfPageRenderer::badPageGivesNullImage()
{
    const QString file = m_dir.filePath("one.pdf");
    QVERIFY(PdfFixtures::writePages(file, {PageLayout()}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    PdfPageRenderer renderer(doc.get());
    QString error;
    QVERIFY(renderer.render(1, 72, &error).isNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(renderer.renderToFit(0, QSizeF(0, 10), Qt::white, true).isNull());
}

void TestPdfPageRenderer::readsTheFileWhileItIsTheState_data()
{
    QTest::addColumn<QString>("how"); // what happens to the document before it is drawn
    QTest::addColumn<int>("source");  // PdfPageRenderer::Source
    QTest::addColumn<bool>("filled"); // the page shows the change that fills it black

    using Source = PdfPageRenderer::Source;
    // Nothing is written before the first page shows: poppler reads the file itself.
    QTest::newRow("as read") << "plain" << int(Source::File) << false;
    QTest::newRow("encrypted, opened with its password") << "encrypted" << int(Source::File) << false;
    QTest::newRow("read into memory") << "memory" << int(Source::Bytes) << false;
    // After a change the file is no longer the state: a copy is.
    QTest::newRow("changed") << "change" << int(Source::CopyOnDisk) << true;
    QTest::newRow("encrypted and changed") << "encrypted change" << int(Source::CopyOnDisk) << true;
    QTest::newRow("read into memory and changed") << "memory change" << int(Source::CopyInMemory) << true;
    // Another program put another file in its place: poppler would show their pages.
    QTest::newRow("replaced by another program") << "replaced" << int(Source::CopyOnDisk) << false;
    // qpdf repaired the file; poppler might read other pages from it.
    QTest::newRow("repaired when read") << "repaired" << int(Source::CopyOnDisk) << false;
}

void TestPdfPageRenderer::readsTheFileWhileItIsTheState()
{
    QFETCH(QString, how);
    QFETCH(int, source);
    QFETCH(bool, filled);
    const QString plain = m_dir.filePath("state.pdf");
    QVERIFY(PdfFixtures::writePages(plain, {PageLayout(), PageLayout()}));
    QString file = plain;
    QString password;
    if (how.startsWith("encrypted")) {
        file = m_dir.filePath("state-encrypted.pdf");
        password = QStringLiteral("user");
        QVERIFY(PdfFixtures::writeEncrypted(plain, file, password, QStringLiteral("owner"), true));
    } else if (how == "repaired") {
        file = m_dir.filePath("state-repaired.pdf");
        QVERIFY(PdfFixtures::writeBrokenXref(plain, file));
    }
    QString error;
    ComPtr<PdfDocument> doc = how.startsWith("memory") ? PdfDocument::openInMemory(file, password, &error, nullptr)
                                                       : PdfDocument::open(file, password, &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    if (how.endsWith("change")) {
        std::unique_lock lock(doc->mutex());
        QPDF &pdf = doc->qpdf();
        QPDFObjectHandle(pdf.getAllPages()[0]).replaceKey("/Contents", pdf.newStream("0 g 0 0 612 792 re f"));
        doc->markChanged();
    } else if (how == "replaced") {
        const QString other = m_dir.filePath("other.pdf");
        PageLayout black;
        black.content = "0 g 0 0 612 792 re f";
        QVERIFY(PdfFixtures::writePages(other, {black, black}));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(other, file));
    }

    PdfPageRenderer renderer(doc.get());
    const QImage image = renderer.render(0, 36, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(int(renderer.source()), source);
    // At 36 dpi the 100 pt square is 50 px in the lower left corner; above it is paper
    // unless the change filled the page.
    QVERIFY(darkShare(image, QRect(5, 396 - 45, 40, 40)) > 0.95);
    QCOMPARE(darkShare(image, QRect(100, 100, 100, 100)) > 0.99, filled);
    // The copy on disk is read by poppler without a name: nothing is left behind.
    QCOMPARE(QDir(m_temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestPdfPageRenderer::undoAndSaveLeadBackToTheFile()
{
    const QString file = m_dir.filePath("undo.pdf");
    QVERIFY(PdfFixtures::writePages(file, {PageLayout()}));
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    PdfPageRenderer renderer(doc.get());
    const QRect paper(100, 100, 100, 100);
    QCOMPARE(darkShare(renderer.render(0, 36), paper), 0.0);
    QCOMPARE(renderer.source(), PdfPageRenderer::Source::File);

    BackgroundParams record;
    record.red = record.green = record.blue = 0; // black
    doc->notifyBackgroundChangeStarting(true);
    QCOMPARE(doc->addBackground(&record, {}, nullptr), S_OK);
    QVERIFY(darkShare(renderer.render(0, 36), paper) > 0.99);
    QCOMPARE(renderer.source(), PdfPageRenderer::Source::CopyOnDisk);

    // Back at the state the file has, the file is read again.
    QVERIFY(doc->undo());
    QCOMPARE(darkShare(renderer.render(0, 36), paper), 0.0);
    QCOMPARE(renderer.source(), PdfPageRenderer::Source::File);

    // Saved elsewhere, the new file is the state.
    QVERIFY(doc->redo());
    const QString saved = m_dir.filePath("undo-saved.pdf");
    QString error;
    QVERIFY2(doc->save(saved, &error), qPrintable(error));
    QVERIFY(darkShare(renderer.render(0, 36), paper) > 0.99);
    QVERIFY(QFile::remove(file)); // the old one is not what is read
    QVERIFY(doc->undo());
    QVERIFY(doc->redo());
    QVERIFY(darkShare(renderer.render(0, 36), paper) > 0.99);
    QCOMPARE(renderer.source(), PdfPageRenderer::Source::File);
}

QTEST_MAIN(TestPdfPageRenderer)
#include "tst_pdfpagerenderer.moc"
