// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfpagerenderer.h"

#include "pdfcore/pdfdocument.h"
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
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void textIsDarkPaperIsWhite();
    void rotatedPageRendersTurned();
    void followsChangesOfTheDocument();
    void renderToFit_data();
    void renderToFit();
    void badPageGivesNullImage();

private:
    QTemporaryDir m_dir;
};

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

QTEST_MAIN(TestPdfPageRenderer)
#include "tst_pdfpagerenderer.moc"
