// SPDX-License-Identifier: GPL-3.0-or-later
// The core reads what hostile structure would make it read without end: a page tree too
// deep for qpdf's recursive walks is refused on open, a stream is decoded only as far as
// its reader needs or is allowed, and a picture's pixels only as far as its declared size.
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfstreamreader.h"
#include "pdfpixels/pdfpixelcodec.h"
#include "support/hostilefixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>

#include <zlib.h>

#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 6);
    out.resize(int(size));
    return out;
}

} // namespace

class TestBoundedReading : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void pageTreeDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("handsDown");
        QTest::addColumn<bool>("opens");
        QTest::newRow("5,000 levels") << 5000 << false << true;
        QTest::newRow("2,000 levels, the box handed down") << 2000 << true << true;
        QTest::newRow("5,001 levels") << 5001 << false << false;
        QTest::newRow("21,000 levels, the box handed down") << 21000 << true << false;
    }

    // 21,000 levels with an inherited box ran qpdf's recursive walk out of stack: the
    // program died. A tree deeper than the limit is refused before qpdf walks it.
    void pageTreeDepth()
    {
        QFETCH(int, depth);
        QFETCH(bool, handsDown);
        QFETCH(bool, opens);
        const QString path = m_dir.filePath(QStringLiteral("deep-%1.pdf").arg(depth));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(HostileFixtures::deepPageTree(depth, handsDown));
        file.close();
        for (bool inMemory : {false, true}) {
            QString error;
            ComPtr<PdfDocument> doc = inMemory ? PdfDocument::openInMemory(path, QString(), &error, nullptr)
                                               : PdfDocument::open(path, QString(), &error, nullptr);
            QCOMPARE(bool(doc), opens);
            if (opens) {
                QCOMPARE(doc->pageCount(), 1);
                continue;
            }
            QCOMPARE(error, QStringLiteral("\"deep-%1.pdf\" is refused: its pages are nested more than %2 levels deep.")
                                .arg(depth)
                                .arg(PdfDocument::kPageTreeDepthLimit));
        }
    }

    void streamReader_data()
    {
        QTest::addColumn<QByteArray>("filters");
        QTest::addColumn<int>("layers"); // of Flate over the data
        QTest::newRow("as it is") << QByteArray("null") << 0;
        QTest::newRow("Flate") << QByteArray("/FlateDecode") << 1;
        QTest::newRow("Flate twice") << QByteArray("[/FlateDecode /FlateDecode]") << 2;
        QTest::newRow("ASCIIHex over Flate") << QByteArray("[/ASCIIHexDecode /FlateDecode]") << -1;
    }

    // Within its limit a stream reads as qpdf decodes it; past it, all of it is refused
    // and its start is exactly the start. A stop is no damage: qpdf records no warning.
    void streamReader()
    {
        QFETCH(QByteArray, filters);
        QFETCH(int, layers);
        QByteArray data;
        for (int i = 0; i < 5000; ++i)
            data += "0 0 " + QByteArray::number(i) + " 10 re f\n";
        QByteArray stored = data;
        if (layers < 0) {
            stored = deflated(data).toHex() + ">";
        } else {
            for (int i = 0; i < layers; ++i)
                stored = deflated(stored);
        }
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle stream = pdf.newStream(stored.toStdString());
        stream.getDict().replaceKey("/Filter", QPDFObjectHandle::parse(filters.toStdString()));

        QCOMPARE(PdfStreamReader::bytes(stream, size_t(data.size())), data);
        bool threw = false;
        try {
            PdfStreamReader::bytes(stream, size_t(data.size() - 1));
        } catch (const PdfStreamReader::TooLarge &) {
            threw = true;
        }
        QVERIFY(threw);
        const std::string start = PdfStreamReader::decodedStart(stream, 1000, qpdf_dl_generalized);
        QCOMPARE(QByteArray::fromStdString(start), data.left(1000));
        bool complete = true;
        QCOMPARE(PdfStreamReader::start(stream, 1000, &complete), data.left(1000));
        QVERIFY(!complete);
        QVERIFY(!pdf.anyWarnings());
    }

    // An image that declares 64 x 64 pixels whose data inflates to 2 GiB: its data was
    // decoded whole before its size was looked at. Only the bytes the pixels need are.
    void pictureDecodesOnlyItsPixels()
    {
        QPDF pdf;
        pdf.emptyPDF();
        const QByteArray pixels(64 * 64 * 3, char(0x80));
        QPDFObjectHandle image = pdf.newStream(HostileFixtures::nestedFlateBomb(pixels, qint64(2) << 30).toStdString());
        image.getDict().replaceKey("/Filter", QPDFObjectHandle::parse("[/FlateDecode /FlateDecode]"));
        for (const char *entry : {"/Type /XObject", "/Subtype /Image", "/Width 64", "/Height 64",
                                  "/ColorSpace /DeviceRGB", "/BitsPerComponent 8"}) {
            const QByteArray text(entry);
            const int space = text.indexOf(' ');
            image.getDict().replaceKey(text.left(space).toStdString(),
                                       QPDFObjectHandle::parse(text.mid(space + 1).toStdString()));
        }
        const long before = peakKiB();
        const QImage decoded = PdfPixelCodec::decode(image);
        QCOMPARE(decoded.size(), QSize(64, 64));
        QCOMPARE(decoded.pixel(10, 10), qRgb(0x80, 0x80, 0x80));
        QVERIFY2(peakKiB() - before < 100 * 1024, qPrintable(QString::number(peakKiB() - before)));
    }
};

QTEST_GUILESS_MAIN(TestBoundedReading)
#include "tst_boundedreading.moc"
