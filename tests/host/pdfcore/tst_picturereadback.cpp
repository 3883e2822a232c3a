// SPDX-License-Identifier: GPL-3.0-or-later
// A picture the core takes comes back from a find at the size and with the pixels it
// was given, whatever its shape: the rows are pictures the fuzz programs found the core
// could write but not read again.
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundparams.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPictureReadBack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void foundAsGiven_data();
    void foundAsGiven();

private:
    QTemporaryDir m_dir;
    QString m_page;
};

void TestPictureReadBack::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_page = m_dir.filePath(QStringLiteral("page.pdf"));
    QVERIFY(PdfFixtures::writeSimple(m_page, 1));
}

void TestPictureReadBack::foundAsGiven_data()
{
    QTest::addColumn<QByteArray>("file"); // given as the file's bytes; else as pixels
    QTest::addColumn<QImage>("pixels");
    QTest::addColumn<bool>("exact"); // a JPEG cut short comes back with its top half only

    const QImage halves = PictureFixtures::halves(QSize(64, 48)).convertToFormat(QImage::Format_ARGB32);
    // Readers and Qt show what is there; qpdf's own decoder stops where the data ends.
    const QByteArray jpeg = PictureFixtures::encoded(halves, "JPEG", 95);
    QTest::newRow("JPEG cut short inside its scan") << jpeg.left(jpeg.size() - 24) << halves << false;
    const QByteArray cmyk = PictureFixtures::cmykJpeg(halves);
    if (!cmyk.isEmpty())
        QTest::newRow("CMYK JPEG cut short inside its scan") << cmyk.left(cmyk.size() - 24) << halves << false;
    QImage wide(131079, 4, QImage::Format_ARGB32);
    for (int x = 0; x < wide.width(); ++x)
        for (int y = 0; y < wide.height(); ++y)
            wide.setPixel(x, y, qRgb(x % 251, y * 60, 255 - x % 199));
    QTest::newRow("131079 x 4 pixels") << QByteArray() << wide << true;
}

void TestPictureReadBack::foundAsGiven()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, pixels);
    QFETCH(bool, exact);
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(m_page, QString(), nullptr, nullptr);
    QVERIFY(doc);
    BackgroundParams record;
    if (file.isEmpty()) {
        QCOMPARE(doc->attachPicture(&record, pixels.width(), pixels.height(), pixels.constBits()), S_OK);
    } else {
        IPdfBackgroundSources *sources = nullptr;
        QCOMPARE(doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)), S_OK);
        ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
        QCOMPARE(sources->attachPictureFile(&record, file, nullptr, nullptr), S_OK);
    }
    record.sourceType = 1;
    QCOMPARE(doc->addBackground(&record, {}, nullptr), S_OK);
    doc->releasePicture(&record);

    BackgroundParams found;
    QVERIFY(doc->hasBackground(&found, nullptr));
    const BackgroundPicture *back = BackgroundPicture::fromHandle(found.imageData);
    QVERIFY(back);
    const QImage image = back->image().convertToFormat(QImage::Format_ARGB32);
    doc->releasePicture(&found);
    QCOMPARE(image.size(), pixels.size());
    if (exact) {
        QVERIFY(image == pixels);
    } else {
        // The top half is red, as far as a JPEG's rounding goes.
        const QRgb top = image.pixel(image.width() / 2, image.height() / 8);
        QVERIFY2(qRed(top) > 200 && qBlue(top) < 60, qPrintable(QString::number(top, 16)));
    }
}

QTEST_GUILESS_MAIN(TestPictureReadBack)
#include "tst_picturereadback.moc"
