// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures go into the PDF exactly as given: a JPEG's own bytes, a plain PNG's own
// compressed data, everything else without loss, turned upright by the placement, and
// kept as stored by an update that keeps the current image. Checked on saved files with
// qpdf, pdfimages and the three renderers.
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"
#include "support/renderercheck.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundparams.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <memory>

namespace {

using Record = std::unique_ptr<BackgroundParams, void (*)(BackgroundParams *)>;

// Red, green, blue and yellow quarters (top left, top right, bottom left, bottom right):
// any turn or mirror of the picture shows in its corners.
QImage quarters(const QSize &size)
{
    // Half sizes round down and the right and bottom parts take the remainder, so odd sizes are
    // covered too: 33 by 17 gives w = 16 and h = 8, with a right half 17 wide and a bottom half 9
    // high.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

// Returns no bytes when the image writer fails, which jpegStoredAsGiven() takes as a reason to
// skip the row rather than to fail it.
QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(true);
    return writer.write(image) ? bytes : QByteArray();
}

// Decodes with Qt, as the reference the saved PDF is compared with. Unless `upright` is set, the
// EXIF orientation is ignored and the pixels come back as stored. Data that cannot be read gives a
// null image.
QImage decoded(const QByteArray &file, bool upright = false)
{
    // QBuffer works on a non-const array, so it gets its own copy.
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(upright);
    return reader.read();
}

// A 16-bit grey picture as 8 bits: each pixel's high byte, as pdfimages keeps it.
QImage highBytes(const QImage &grey16)
{
    // The input must be Format_Grayscale16, whose scan lines hold one native-endian quint16 per
    // pixel. The low byte is cut off, not rounded: 0x12FF becomes 0x12.
    QImage eight(grey16.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey16.height(); ++y) {
        const auto *from = reinterpret_cast<const quint16 *>(grey16.constScanLine(y));
        uchar *to = eight.scanLine(y);
        for (int x = 0; x < grey16.width(); ++x)
            to[x] = uchar(from[x] >> 8);
    }
    return eight;
}

// The data of a PNG's IDAT chunks, concatenated.
QByteArray pngImageData(const QByteArray &png)
{
    // An encoder may split one zlib stream over several IDAT chunks, so only the joined bodies can
    // be compared with a PDF stream. Checksums are not looked at.
    QByteArray data;
    // The first chunk follows the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type,
    // the body and a 4-byte CRC, so a 13-byte IHDR at 8 puts the next chunk at 8 + 12 + 13 = 33.
    for (int at = 8; at + 12 <= png.size();) {
        const int length = int(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + length;
    }
    return data;
}

// The CRC-32 that PNG chunks carry, computed bit by bit without a table.
quint32 crcOf(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper 24 bits where
        // char is signed.
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one chunk from a four-letter type and its body. The length field counts the body alone,
// while the CRC covers the type and the body. An empty body is valid, as for IEND.
QByteArray pngChunk(const char *type, const QByteArray &body)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(body.size()), out.data());
    const QByteArray typed = QByteArray(type, 4) + body;
    QByteArray crc(4, '\0');
    qToBigEndian(crcOf(typed), crc.data());
    return out + typed + crc;
}

// An 8-bit RGB PNG stored interlaced (Adam7), which Qt does not write.
QByteArray interlacedPng(const QImage &source)
{
    // RGB32 makes every source readable through pixel() as plain colour; an alpha channel would be
    // lost here, as the file written has three channels.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}; // x0, y0, dx, dy
    QByteArray raw;
    for (const auto &pass : passes) {
        // A pass without any pixels must add nothing at all, not even filter bytes. A picture 4
        // pixels wide, for example, has no second pass, because that one starts at x = 4.
        if (pass[0] >= image.width() || pass[1] >= image.height())
            continue;
        for (int y = pass[1]; y < image.height(); y += pass[3]) {
            raw.append('\0'); // no filter
            for (int x = pass[0]; x < image.width(); x += pass[2]) {
                const QRgb c = image.pixel(x, y);
                raw.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
            }
        }
    }
    // The bytes left at zero are meaningful: compression method 0 (deflate) at offset 10 and
    // filter method 0 at offset 11.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(image.width()), header.data());
    qToBigEndian(quint32(image.height()), header.data() + 4);
    header[8] = 8;  // bits
    header[9] = 2;  // RGB
    header[12] = 1; // Adam7
    // qCompress() puts a 4-byte length before the zlib stream, which PNG does not have, so mid(4)
    // drops it. The whole picture goes into a single IDAT chunk.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(raw).mid(4))
           + pngChunk("IEND", QByteArray());
}

// Fully transparent pixels carry no colour a reader could see.
bool samePixels(const QImage &a, const QImage &b)
{
    // Pictures of different sizes are unequal. Otherwise both are brought to ARGB32, so the
    // storage format does not count. A pixel may differ only where its alpha is 0 on both sides:
    // 0x00FF0000 equals 0x00000000, but 0x01FF0000 does not.
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r) && (qAlpha(x.pixel(c, r)) || qAlpha(y.pixel(c, r))))
                return false;
    return true;
}

// One image as it stands in a file, in a form that can be compared between two files whose objects
// may be numbered differently.
struct SavedImage
{
    QByteArray dictionary; // unparsed, without /Length
    QByteArray data;       // as stored
};

// Every image XObject of a saved file, in object order.
QVector<SavedImage> imagesIn(const QString &path)
{
    // A soft mask is an image XObject itself, so a picture with alpha gives two entries. qpdf
    // throws an exception for a file it cannot read, so callers pass only paths that save()
    // returned.
    QVector<SavedImage> out;
    QPDF pdf;
    pdf.processFile(path.toStdString().c_str());
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            continue;
        // The edits below are made on a copy, so the dictionary inside the opened document stays
        // as it was read.
        QPDFObjectHandle dict = object.getDict().shallowCopy();
        dict.removeKey("/Length");
        // The mask is a reference to another object, and its number may change from file to file.
        // The name only records that there is a mask; the mask's contents are compared through its
        // own entry.
        if (dict.hasKey("/SMask"))
            dict.replaceKey("/SMask", QPDFObjectHandle::newName("/Present"));
        // Raw data has no filter undone, so a JPEG stream yields the JPEG file itself and a Flate
        // stream yields its compressed bytes.
        std::shared_ptr<Buffer> raw = object.getRawStreamData();
        out.push_back({QByteArray::fromStdString(dict.unparse()),
                       QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), int(raw->getSize()))});
    }
    return out;
}

// What `pdfimages -png` extracts from the file: each image, then its mask.
QVector<QImage> extracted(const QString &pdf, const QString &folder)
{
    // The folder must be a new one for each call, since pictures left by an earlier run would be
    // read back as well. Callers put the test row's tag into its name.
    QDir().mkpath(folder);
    QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, folder + QStringLiteral("/im")});
    QVector<QImage> images;
    // pdfimages numbers its files with leading zeros, so sorting by name gives the order of
    // extraction. Callers rely on this to tell an image from the mask that follows it. They also
    // check the count, which shows a run that produced nothing.
    const QStringList files = QDir(folder).entryList({QStringLiteral("im-*.png")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        images.push_back(QImage(QDir(folder).filePath(file)));
    return images;
}

} // namespace

// Most tests take one route: make a picture file, send it through paintAndSave(), then look at the
// saved PDF's stored streams with qpdf, at its pixels with pdfimages, or at the drawn page with
// the renderers. Functions ending in _data supply the rows for the test of the same name.
class TestPictureFidelity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jpegStoredAsGiven_data();
    void jpegStoredAsGiven();
    void pngDataStoredAsGiven_data();
    void pngDataStoredAsGiven();
    void otherPicturesStoredLosslessly_data();
    void otherPicturesStoredLosslessly();
    void iccProfileKept_data();
    void iccProfileKept();
    void sixteenBitsKeptWithAlpha();
    void exifOrientationPlacedUpright_data();
    void exifOrientationPlacedUpright();
    void updateKeepsCurrentImage_data();
    void updateKeepsCurrentImage();
    void paletteShorterThanIndicesIsSafe();
    void refusals_data();
    void refusals();

private:
    static Record newRecord();
    ComPtr<PdfDocument> openPage(const QString &name, const QSizeF &size);
    HRESULT attachFile(PdfDocument *doc, BackgroundParams *record, const QByteArray &file, QSize *shown = nullptr);
    // Attaches `file`, paints it over the whole page and saves the document as `name`.
    QString paintAndSave(const QString &name, const QByteArray &file, const QSizeF &page);
    QString save(PdfDocument *doc, const QString &name);

    // Shared by all the tests and removed with the object. Tests put their own prefix (jpeg-,
    // png-, keep- and so on) before the row's tag, so that they do not overwrite one another's
    // files.
    QTemporaryDir m_dir;
};

void TestPictureFidelity::initTestCase()
{
    // A failure here stops the whole run, as Qt Test runs no test function after a failed
    // initTestCase().
    QVERIFY(m_dir.isValid());
    // execute() returns a negative number when the program cannot be started, so a missing tool is
    // reported here once and not as wrong pictures later.
    QVERIFY2(QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-v")}) == 0, "pdfimages is missing");
}

// The record owns the picture behind imageData, whether it was attached or filled in by
// hasBackground(). The deleter gives up the picture first, because the handle to it is lost once
// the record is deleted.
Record TestPictureFidelity::newRecord()
{
    return Record(new BackgroundParams, [](BackgroundParams *r) {
        BackgroundPicture::destroy(r->imageData);
        delete r;
    });
}

// Writes a one-page PDF of the given size and opens it. The result is null when the file cannot be
// written or opened, so callers check it before use.
ComPtr<PdfDocument> TestPictureFidelity::openPage(const QString &name, const QSizeF &size)
{
    const QString file = m_dir.filePath(name);
    PdfFixtures::PageLayout page;
    page.mediaBox = QRectF(QPointF(0, 0), size);
    page.content = " "; // an empty page
    if (!PdfFixtures::writePages(file, {page}))
        return nullptr;
    return PdfDocument::openInMemory(file, QString(), nullptr, nullptr);
}

// Attaches a picture file through the document's IPdfBackgroundSources interface, and reports in
// `shown` the width and height that the call gave back. The status is passed on unchanged, as
// refusals() compares its exact value.
HRESULT TestPictureFidelity::attachFile(PdfDocument *doc, BackgroundParams *record, const QByteArray &file,
                                        QSize *shown)
{
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK || !sources)
        return E_NOINTERFACE;
    // Zero unless the call sets them, so `shown` is never filled from uninitialised memory.
    int32_t width = 0, height = 0;
    const HRESULT status = sources->attachPictureFile(record, file, &width, &height);
    // Balances the reference that QueryInterface() handed out. It comes before the return, so a
    // refused picture releases it too.
    sources->Release();
    if (shown)
        *shown = QSize(width, height);
    return status;
}

// Returns the path of the saved file, or an empty string when saving or qpdf's check of the result
// fails. The reason goes to the log, because QVERIFY cannot be used in a function that returns a
// value.
QString TestPictureFidelity::save(PdfDocument *doc, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QString error;
    if (!doc->save(path, &error)) {
        qWarning() << error;
        return QString();
    }
    QString check;
    if (!PdfFixtures::qpdfCheck(path, &check)) {
        qWarning() << check;
        return QString();
    }
    return path;
}

// An empty result means that some step failed; callers test for it before they read the file. They
// pass a page with the picture's own proportions, so that a picture over the whole page has its
// quarters exactly in the page's quarters.
QString TestPictureFidelity::paintAndSave(const QString &name, const QByteArray &file, const QSizeF &page)
{
    ComPtr<PdfDocument> doc = openPage(name + QStringLiteral("-in.pdf"), page);
    if (!doc)
        return QString();
    Record record = newRecord();
    if (attachFile(doc.get(), record.get(), file) != S_OK)
        return QString();
    record->sourceType = 1;
    record->scale = -1.0f; // the whole page
    if (doc->addBackground(record.get(), {}, nullptr) != S_OK)
        return QString();
    return save(doc.get(), name + QStringLiteral(".pdf"));
}

void TestPictureFidelity::jpegStoredAsGiven_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QByteArray>("colourSpace");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("gray");
    QTest::addColumn<int>("tolerance"); // readers convert CMYK each their own way

    // The quarters are 32 by 16 pixels, so their edges lie on the borders of the blocks a JPEG is
    // coded in, even with colour at half resolution (16 by 16), and neighbouring colours do not
    // bleed into each other.
    const QImage picture = quarters(QSize(64, 32));
    QTest::newRow("baseline RGB") << PictureFixtures::encoded(picture, "JPEG", 90) << QByteArray("/DeviceRGB") << false
                                  << false << 28;
    QTest::newRow("progressive RGB") << progressiveJpeg(picture) << QByteArray("/DeviceRGB") << false << false << 28;
    QTest::newRow("gray") << PictureFixtures::encoded(picture.convertToFormat(QImage::Format_Grayscale8), "JPEG", 90)
                          << QByteArray("/DeviceGray") << false << true << 28;
    // A tolerance of 120 is wide, but still less than half of the 255 by which an inverted channel
    // would be off, so a missing inversion is noticed.
    QTest::newRow("Adobe's inverted CMYK")
        << PictureFixtures::cmykJpeg(picture) << QByteArray("/DeviceCMYK") << true << false << 120;
}

void TestPictureFidelity::jpegStoredAsGiven()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QByteArray, colourSpace);
    QFETCH(bool, inverted);
    QFETCH(bool, gray);
    QFETCH(int, tolerance);
    // Only the encoders return nothing; an empty file would otherwise be refused when attached and
    // look like a failure of the PDF code.
    if (jpeg.isEmpty())
        QSKIP("this build cannot make that JPEG");

    const QString path = paintAndSave(QStringLiteral("jpeg-%1").arg(QTest::currentDataTag()), jpeg, QSizeF(64, 32));
    QVERIFY(!path.isEmpty());
    const QVector<SavedImage> images = imagesIn(path);
    // One image exactly: a JPEG has no alpha, so no mask may appear beside it.
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].data, jpeg);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The bytes also stand in the file in one piece, so nothing such as encryption was applied on
    // top of the stream that qpdf returned.
    QVERIFY(saved.readAll().contains(jpeg));
    // The filter is matched as a bare name, not as an array, so DCTDecode is the only one and the
    // stream is the JPEG itself.
    QVERIFY(images[0].dictionary.contains("/Filter /DCTDecode"));
    QVERIFY(images[0].dictionary.contains("/ColorSpace " + colourSpace));
    // The array turns each of the four CMYK channels round, mapping 0 to 1 and 1 to 0. It must be
    // there for the inverted row and absent for all others.
    QCOMPARE(images[0].dictionary.contains("/Decode [ 1 0 1 0 1 0 1 0 ]"), inverted);

    // Every reader shows the picture's colours where the picture has them.
    // A grey picture's colours are those Qt's conversion made it with (Qt 6 weighs the
    // channels otherwise than Qt 5's qGray()).
    auto expected = [&](const QColor &c) {
        if (!gray)
            return c;
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(c);
        return one.convertToFormat(QImage::Format_Grayscale8).pixelColor(0, 0);
    };
    // Positions are fractions of the page counted from its top left corner, unlike PDF's own
    // coordinates, which start at the bottom. 0.25 and 0.75 are the centres of the quarters, far
    // from the edges where colours mix.
    const QVector<RendererCheck::Sample> samples{{{0.25, 0.25}, expected(Qt::red), "top left"},
                                                 {{0.75, 0.25}, expected(Qt::green), "top right"},
                                                 {{0.25, 0.75}, expected(Qt::blue), "bottom left"},
                                                 {{0.75, 0.75}, expected(Qt::yellow), "bottom right"}};
    // Shown the wrong way round, each colour would be its complement: 255 away.
    const QString wrong = RendererCheck::mismatches(path, 1, samples, RendererCheck::all(), 72, tolerance);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictureFidelity::pngDataStoredAsGiven_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("bits");

    const QImage picture = quarters(QSize(33, 17)); // odd sizes: rows that end inside a byte
    // `colours` counts the samples stored for each pixel, not the colours seen. A paletted pixel
    // is a single index, so its rows have 1.
    QTest::newRow("RGB, 8 bits") << picture << 3 << 8;
    // RGBX64 has no alpha, so the PNG gets plain 16-bit RGB. With an alpha channel its data could
    // not be passed on as it is, since PDF keeps alpha in a separate image.
    QTest::newRow("RGB, 16 bits") << picture.convertToFormat(QImage::Format_RGBX64) << 3 << 16;
    QTest::newRow("gray, 8 bits") << picture.convertToFormat(QImage::Format_Grayscale8) << 1 << 8;
    QTest::newRow("gray, 16 bits") << picture.convertToFormat(QImage::Format_Grayscale16) << 1 << 16;
    QTest::newRow("paletted, 8 bits") << picture.convertToFormat(QImage::Format_Indexed8) << 1 << 8;
    QTest::newRow("black and white, 1 bit") << picture.convertToFormat(QImage::Format_Mono) << 1 << 1;
}

void TestPictureFidelity::pngDataStoredAsGiven()
{
    QFETCH(QImage, picture);
    QFETCH(int, colours);
    QFETCH(int, bits);
    const QByteArray png = PictureFixtures::encoded(picture, "PNG");
    QVERIFY(!png.isEmpty());
    // Runs of characters that are not letters, digits or underscores become one hyphen, so "RGB, 8
    // bits" gives "RGB-8-bits" for file and folder names.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");

    const QString path = paintAndSave(QStringLiteral("png-") + tag, png, QSizeF(33, 17));
    QVERIFY(!path.isEmpty());
    const QVector<SavedImage> images = imagesIn(path);
    QCOMPARE(images.size(), 1);
    // PNG and FlateDecode both use a zlib stream, so the joined IDAT bodies can serve as the PDF
    // stream byte for byte. An unequal result means that the picture was compressed anew.
    QCOMPARE(images[0].data, pngImageData(png));
    const QByteArray dict = images[0].dictionary;
    QVERIFY2(dict.contains("/Filter /FlateDecode"), dict.constData());
    // PNG data still has a filter byte before each row, and these parameters let a reader undo the
    // filters. A wrong value would shift every row: 8-bit RGB has 1 + 33 * 3 = 100 bytes a row,
    // 1-bit only 1 + 5. One string is enough for the match because qpdf writes dictionary keys in
    // alphabetical order.
    QVERIFY2(dict.contains(QStringLiteral("/BitsPerComponent %1 /Colors %2 /Columns 33 /Predictor 15")
                               .arg(bits)
                               .arg(colours)
                               .toLatin1()),
             dict.constData());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(!saved.readAll().contains("/DCTDecode"));

    // A reader gets back every pixel of the file. pdfimages writes 16-bit RGB images as
    // black PNGs (which the renderers draw right): those are drawn and sampled instead.
    if (bits == 16 && colours == 3) {
        QVector<RendererCheck::Sample> samples;
        for (const QPointF &at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)})
            samples.push_back(
                {at, RendererCheck::colorAt(picture.convertToFormat(QImage::Format_RGB32), at), "quarter"});
        // No tolerance is needed: each channel of the four colours is 0 or 65535, which is exactly
        // 0 or 255 in 8 bits.
        const QString wrong = RendererCheck::mismatches(path, 1, samples, RendererCheck::all(), 72, 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        return;
    }
    const QVector<QImage> back = extracted(path, m_dir.filePath(QStringLiteral("png-out-") + tag));
    QCOMPARE(back.size(), 1);
    // 16-bit RGB has returned above, so 16 bits here means grey. Everything else is compared as
    // RGB32, where it does not matter whether a picture came back paletted, grey or in colour.
    const QImage::Format common = bits == 16 ? QImage::Format_Grayscale16 : QImage::Format_RGB32;
    // pdfimages writes a 16-bit grey image with the high byte of each pixel.
    if (bits == 16 && back[0].format() == QImage::Format_Grayscale8) {
        QCOMPARE(back[0], highBytes(decoded(png)));
        return;
    }
    // Compared with the decoded PNG and not with `picture`, so anything the PNG encoder itself
    // changed does not count.
    QCOMPARE(back[0].convertToFormat(common), decoded(png).convertToFormat(common));
}

void TestPictureFidelity::otherPicturesStoredLosslessly_data()
{
    QTest::addColumn<QByteArray>("file");
    // True when the picture has transparency, which is stored as a second image and extracted
    // after the first.
    QTest::addColumn<bool>("mask");

    const QImage picture = quarters(QSize(20, 12));
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the top row is translucent, with alpha from 0 at x = 0 to 228 at x = 19. The first
    // pixel is fully transparent, the case in which samePixels() accepts a different colour.
    for (int x = 0; x < translucent.width(); ++x)
        translucent.setPixel(x, 0, qRgba(200, 100, 50, x * 12));
    QTest::newRow("PNG with alpha") << PictureFixtures::encoded(translucent, "PNG") << true;
    QTest::newRow("paletted PNG with a transparent entry")
        << PictureFixtures::palettedPngWithTransparency(QSize(20, 12)) << true;
    // Adam7 stores the pixels in seven passes, an order that PDF's predictors cannot describe, so
    // this data cannot be used as it is although it is a PNG without alpha.
    QTest::newRow("interlaced PNG") << interlacedPng(picture) << false;
    QTest::newRow("GIF") << PictureFixtures::gif(picture) << false;
    QTest::newRow("BMP") << PictureFixtures::encoded(picture, "BMP") << false;
    QTest::newRow("PPM") << PictureFixtures::encoded(picture, "PPM") << false;
}

void TestPictureFidelity::otherPicturesStoredLosslessly()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, mask);
    const QImage original = decoded(file).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!original.isNull());
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");

    const QString path = paintAndSave(QStringLiteral("other-") + tag, file, QSizeF(20, 12));
    QVERIFY(!path.isEmpty());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // DCTDecode anywhere in the file would mean that the picture had been turned into a JPEG, with
    // loss.
    QVERIFY(!saved.readAll().contains("/DCTDecode"));
    const QVector<QImage> back = extracted(path, m_dir.filePath(QStringLiteral("other-out-") + tag));
    QCOMPARE(back.size(), mask ? 2 : 1);
    QImage shown = back[0].convertToFormat(QImage::Format_ARGB32);
    if (mask) {
        // The mask comes back as a grey picture whose value is the alpha. Putting it into the
        // extracted colours rebuilds the picture for a comparison in one step; qGray() of equal
        // channels returns the value unchanged.
        const QImage alpha = back[1].convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                shown.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), qGray(alpha.pixel(x, y))));
            }
    }
    QVERIFY(samePixels(shown, original));
}

void TestPictureFidelity::iccProfileKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QImage picture = quarters(QSize(16, 8));
    // A profile other than sRGB, so keeping it can be told from simply assuming the usual colours.
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QImage paletted = picture.convertToFormat(QImage::Format_Indexed8);
    // Set again, so the paletted picture has the profile whatever the conversion to Indexed8
    // carries over.
    paletted.setColorSpace(picture.colorSpace());
    QTest::newRow("JPEG") << PictureFixtures::encoded(picture, "JPEG", 90);
    QTest::newRow("PNG") << PictureFixtures::encoded(picture, "PNG");
    QTest::newRow("paletted PNG") << PictureFixtures::encoded(paletted, "PNG");
}

void TestPictureFidelity::iccProfileKept()
{
    QFETCH(QByteArray, file);
    // The expected profile is read from the encoded file, so it is the one the file really holds.
    // It must not be empty: the last comparison would then pass even if no image had been found.
    const QByteArray profile = decoded(file).colorSpace().iccProfile();
    QVERIFY(!profile.isEmpty());
    const QString path =
        paintAndSave(QStringLiteral("icc-%1").arg(QTest::currentDataTag()).replace(' ', '-'), file, QSizeF(16, 8));
    QVERIFY(!path.isEmpty());
    QPDF pdf;
    pdf.processFile(path.toStdString().c_str());
    QByteArray kept;
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            continue;
        QPDFObjectHandle space = object.getDict().getKey("/ColorSpace");
        // A paletted image has its colour space as [/Indexed base highest-index table], so the
        // profile belongs to the base in item 1. The other images have the ICCBased array
        // directly.
        if (space.isArray() && space.getArrayItem(0).isNameAndEquals("/Indexed"))
            space = space.getArrayItem(1);
        QVERIFY(space.isArray() && space.getArrayItem(0).isNameAndEquals("/ICCBased"));
        QPDFObjectHandle icc = space.getArrayItem(1);
        // The stream must declare three components, as the profile is an RGB one. For a paletted
        // image this counts the palette's colours, not the single index per pixel.
        QCOMPARE(icc.getDict().getKey("/N").getIntValue(), 3);
        // The profile may be compressed in the PDF, so the filters are undone first; only its
        // contents have to be the same.
        std::shared_ptr<Buffer> data = icc.getStreamData(qpdf_dl_generalized);
        kept = QByteArray(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
    }
    QCOMPARE(kept, profile);
}

void TestPictureFidelity::sixteenBitsKeptWithAlpha()
{
    // Values 8 bits cannot hold, and an alpha channel: decoded, and stored at 16 bits.
    QImage picture(10, 6, QImage::Format_RGBA64);
    // Every value stays within 16 bits: red runs from 1000 to 3709 and alpha from 65535 down to
    // 56544. Most have a low byte that rounding to 8 bits would lose. Alpha does not reach 0, so
    // the colour of each pixel has to survive.
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = QRgba64::fromRgba64(quint16(1000 + 301 * x), quint16(40000 + 7 * y), quint16(x * y + 3),
                                         quint16(65535 - 999 * x));
    }
    const QString path =
        paintAndSave(QStringLiteral("sixteen"), PictureFixtures::encoded(picture, "PNG"), QSizeF(10, 6));
    QVERIFY(!path.isEmpty());
    QPDF pdf;
    pdf.processFile(path.toStdString().c_str());
    QByteArray colour, alpha;
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        // Only the colour image has an /SMask, so this picks it and passes over the mask, which is
        // then reached through that key. If there is none, both arrays stay empty and the
        // comparisons at the end fail.
        if (!object.isStream() || !object.getDict().getKey("/SMask").isStream())
            continue;
        QCOMPARE(object.getDict().getKey("/BitsPerComponent").getIntValue(), 16);
        std::shared_ptr<Buffer> c = object.getStreamData(qpdf_dl_generalized);
        std::shared_ptr<Buffer> a = object.getDict().getKey("/SMask").getStreamData(qpdf_dl_generalized);
        colour = QByteArray(reinterpret_cast<const char *>(c->getBuffer()), int(c->getSize()));
        alpha = QByteArray(reinterpret_cast<const char *>(a->getBuffer()), int(a->getSize()));
    }
    QByteArray expectedColour, expectedAlpha;
    // PDF stores 16-bit samples with the high byte first, whatever the machine's own order: 1000
    // is written as 03 E8.
    auto put = [](QByteArray *out, quint16 v) { out->append(char(v >> 8)).append(char(v & 0xFF)); };
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgba64 *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            put(&expectedColour, row[x].red());
            put(&expectedColour, row[x].green());
            put(&expectedColour, row[x].blue());
            put(&expectedAlpha, row[x].alpha());
        }
    }
    // The lengths matter too: 60 pixels make 360 bytes of colour and 120 of alpha, so a mask
    // reduced to 8 bits would have only half its bytes and fail.
    QCOMPARE(colour, expectedColour);
    QCOMPARE(alpha, expectedAlpha);
}

void TestPictureFidelity::exifOrientationPlacedUpright_data()
{
    QTest::addColumn<int>("orientation");
    // EXIF defines eight orientations: upright, turned and mirrored, in all combinations. 1 is the
    // picture as stored.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

void TestPictureFidelity::exifOrientationPlacedUpright()
{
    QFETCH(int, orientation);
    const QByteArray jpeg = PictureFixtures::withExifOrientation(
        PictureFixtures::encoded(quarters(QSize(48, 24)), "JPEG", 95), orientation);
    const QImage upright = decoded(jpeg, true);
    // Orientations 5 to 8 swap the sides, so 48 by 24 is shown as 24 by 48. This also checks that
    // the fixture's EXIF data is understood by Qt, which provides the expected picture below.
    QCOMPARE(upright.size(), orientation >= 5 ? QSize(24, 48) : QSize(48, 24));

    // Attached once without painting, to see that the reported size is that of the upright picture
    // and not the stored one.
    ComPtr<PdfDocument> probe = openPage(QStringLiteral("exif-probe.pdf"), QSizeF(10, 10));
    Record record = newRecord();
    QSize shown;
    QCOMPARE(attachFile(probe.get(), record.get(), jpeg, &shown), S_OK);
    QCOMPARE(shown, upright.size());

    const QString path = paintAndSave(QStringLiteral("exif-%1").arg(orientation), jpeg, QSizeF(upright.size()));
    QVERIFY(!path.isEmpty());
    // The stored bytes are still the unturned JPEG, so the turn seen in the samples can only come
    // from how the image is placed. value(0) gives an empty entry when there is no image, and the
    // comparison then fails without reading past the end.
    QCOMPARE(imagesIn(path).value(0).data, jpeg);
    QVector<RendererCheck::Sample> samples;
    for (const QPointF &at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)})
        samples.push_back({at, RendererCheck::colorAt(upright, at), QStringLiteral("%1, %2").arg(at.x()).arg(at.y())});
    const QString wrong = RendererCheck::mismatches(path, 1, samples, RendererCheck::all(), 72);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictureFidelity::updateKeepsCurrentImage_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: pixels attached as pixels
    const QImage picture = quarters(QSize(40, 20));
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    // A single translucent pixel is enough to make the picture need a mask, so this row has two
    // images to keep.
    translucent.setPixel(3, 3, qRgba(1, 2, 3, 4));
    QTest::newRow("JPEG") << PictureFixtures::encoded(picture, "JPEG", 90);
    // Orientation 8 is a quarter turn, so both the swapped sides and the turn have to survive the
    // reopening.
    QTest::newRow("EXIF-turned JPEG") << PictureFixtures::withExifOrientation(
        PictureFixtures::encoded(picture, "JPEG", 90), 8);
    QTest::newRow("plain PNG") << PictureFixtures::encoded(picture, "PNG");
    QTest::newRow("PNG with alpha") << PictureFixtures::encoded(translucent, "PNG");
    QTest::newRow("pixels") << QByteArray();
}

void TestPictureFidelity::updateKeepsCurrentImage()
{
    QFETCH(QByteArray, file);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
    ComPtr<PdfDocument> doc = openPage(QStringLiteral("keep-") + tag + QStringLiteral("-in.pdf"), QSizeF(300, 200));
    QVERIFY(doc);
    Record record = newRecord();
    if (file.isEmpty()) {
        // ARGB32 has 4 bytes a pixel and so no padding between rows (160 bytes for 40 pixels);
        // width and height are all that is passed to describe the buffer.
        const QImage pixels = quarters(QSize(40, 20)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(doc->attachPicture(record.get(), pixels.width(), pixels.height(), pixels.constBits()), S_OK);
    } else {
        QCOMPARE(attachFile(doc.get(), record.get(), file), S_OK);
    }
    record->sourceType = 1;
    record->scale = -0.5f;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QString first = save(doc.get(), QStringLiteral("keep-") + tag + QStringLiteral("-1.pdf"));
    QVERIFY(!first.isEmpty());
    // Taken from the first saved file, these are the images that both the updated file and the
    // other document must repeat.
    const QVector<SavedImage> before = imagesIn(first);
    QVERIFY(!before.isEmpty());

    // The saved file reopened, its background found and updated with the current image.
    ComPtr<PdfDocument> again = PdfDocument::open(first, QString(), nullptr, nullptr);
    QVERIFY(again);
    Record found = newRecord();
    // Fills the record from the background found in the file. No picture is attached to it
    // afterwards, so the updates below have only the image that was found.
    QVERIFY(again->hasBackground(found.get(), nullptr));
    // Points to the picture that `found` owns. The last check of this test still reads it, so
    // `found` has to keep this handle until then.
    const BackgroundPicture *picture = BackgroundPicture::fromHandle(found->imageData);
    QVERIFY(picture);
    QCOMPARE(picture->size(), BackgroundPicture::fromHandle(record->imageData)->size());
    // Only the look is changed, so the update has real work to do while the image must stay the
    // same.
    found->opacity = 0.4f;
    found->rotation = 30;
    QCOMPARE(again->updateBackground(found.get(), {}, nullptr), S_OK);
    const QString second = save(again.get(), QStringLiteral("keep-") + tag + QStringLiteral("-2.pdf"));
    QVERIFY(!second.isEmpty());
    const QVector<SavedImage> after = imagesIn(second);
    // An equal count means that no second copy of the image was left behind or added. The images
    // are then compared in pairs, in the order of their objects.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].dictionary, before[i].dictionary);
        QVERIFY(after[i].data == before[i].data);
    }
    // The same picture painted into another document is the same image, not a new one,
    // and is shown turned as before.
    ComPtr<PdfDocument> other =
        openPage(QStringLiteral("keep-") + tag + QStringLiteral("-other.pdf"), QSizeF(300, 200));
    // The record found in one document is handed to another, without the picture being attached
    // there first.
    QCOMPARE(other->addBackground(found.get(), {}, nullptr), S_OK);
    const QString third = save(other.get(), QStringLiteral("keep-") + tag + QStringLiteral("-3.pdf"));
    const QVector<SavedImage> copied = imagesIn(third);
    QCOMPARE(copied.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QVERIFY(copied[i].data == before[i].data);
    Record foundAgain = newRecord();
    QVERIFY(other->hasBackground(foundAgain.get(), nullptr));
    // Equal image data cannot show a lost turn, as the orientation is not applied to the pixels;
    // it is therefore read back from the new document's background.
    QCOMPARE(BackgroundPicture::fromHandle(foundAgain->imageData)->orientation(), picture->orientation());
}

void TestPictureFidelity::paletteShorterThanIndicesIsSafe()
{
    // Two palette entries, and pixels that use index 200 (the right half).
    QImage picture(16, 8, QImage::Format_Indexed8);
    // The table ends at index 1, far below the 200 stored in the pixels. Scan lines are written
    // directly, since setPixel() does not accept an index outside the table.
    picture.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = x < 8 ? 0 : 200;
    }
    const QByteArray png = PictureFixtures::encoded(picture, "PNG");
    QVERIFY(!png.isEmpty());
    const QString path = paintAndSave(QStringLiteral("short-palette"), png, QSizeF(16, 8));
    QVERIFY(!path.isEmpty());
    // 255 is the highest index allowed, so the table has 256 entries and covers every value that 8
    // bits can hold. A table ending at the file's own last entry would have 1 here and leave index
    // 200 outside.
    QVERIFY(imagesIn(path).value(0).dictionary.contains("/Indexed /DeviceRGB 255"));
    // An index past the file's palette is black in every reader, never memory past it.
    const QString wrong = RendererCheck::mismatches(
        path, 1, {{{0.25, 0.5}, Qt::red, "index 0"}, {{0.75, 0.5}, Qt::black, "index 200"}}, RendererCheck::all(), 72);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictureFidelity::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("bound"); // the pixel bound, bytes
    QTest::addColumn<int>("expected");

    // The bound in force at the start. Rows that are not about size use it, so that their result
    // comes from the file's contents alone.
    const qint64 normal = BackgroundPicture::maxPixelBytes();
    const QImage picture = quarters(QSize(64, 64)); // 16 KB of pixels
    const QByteArray png = PictureFixtures::encoded(picture, "PNG");
    QByteArray damaged = png;
    // Counted from the chunk's type, offset 8 is the fifth byte of the body, past the two-byte
    // zlib header and inside the compressed data. Signature and chunk lengths stay right, so the
    // fault appears only when the data itself is read.
    damaged[damaged.indexOf("IDAT") + 8] = char(damaged[damaged.indexOf("IDAT") + 8] ^ 0x55);
    const QByteArray jpeg = PictureFixtures::encoded(picture, "JPEG", 90);
    QTest::newRow("no bytes") << QByteArray() << normal << int(E_INVALIDARG);
    QTest::newRow("not a picture") << QByteArray("%PDF-1.4 not a picture at all") << normal << int(E_INVALIDARG);
    QTest::newRow("PNG with damaged data") << damaged << normal << int(E_INVALIDARG);
    // 30 bytes cannot hold even one quantisation table of 64 entries, so the file ends long before
    // its scan.
    QTest::newRow("JPEG cut inside its header") << jpeg.left(30) << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a Huffman table whose counts do not fit its length.
    QByteArray bogusTable = jpeg;
    // After the marker, two length bytes and the table's id, offset 5 is the first of the 16
    // counts, that of the codes one bit long. Changing its bits turns 0 into 60, where two such
    // codes at most can exist.
    bogusTable[bogusTable.lastIndexOf("\xff\xc4") + 5] =
        char(bogusTable[bogusTable.lastIndexOf("\xff\xc4") + 5] ^ 0x3c);
    QTest::newRow("JPEG with a bogus Huffman table") << bogusTable << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a start-of-image marker among the segments, followed by
    // bytes that read as a segment length.
    QByteArray twoStarts = jpeg;
    // The first segment begins at 2, and its big-endian length at 4 counts itself. So 4 + length
    // is the first byte after it: a length of 16 gives 20. The rows below that insert a segment
    // use the same place.
    twoStarts.insert(4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5])), QByteArray("\xff\xd8\x00\x04\x00\x00", 6));
    QTest::newRow("JPEG with a second start marker") << twoStarts << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a sequential JPEG whose one scan comes twice.
    const int scan = jpeg.lastIndexOf("\xff\xda");
    // In a scan's coded data a 0xFF byte is followed by 0 or a restart marker, so the last FF DA
    // and FF D9 are real markers. The bytes between them are the scan with its header, inserted
    // again before the end marker.
    const int end = jpeg.lastIndexOf("\xff\xd9");
    QByteArray twoScans = jpeg;
    twoScans.insert(end, jpeg.mid(scan, end - scan));
    QTest::newRow("sequential JPEG with a second scan") << twoScans << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: the frame's quantisation table 0 is never defined.
    QByteArray undefinedTable = jpeg;
    // Offset 4 is the byte with the table's precision and number. Renaming the table to 2 leaves
    // the frame's reference to table 0 without a target.
    undefinedTable[undefinedTable.indexOf("\xff\xdb") + 4] = char(2);
    QTest::newRow("JPEG whose quantisation table is not defined") << undefinedTable << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: the scan names a component the frame does not have.
    QByteArray unknownComponent = jpeg;
    // In a scan header the number of components is at offset 4, followed by two bytes for each:
    // its id at 5 and its Huffman tables at 6. The next id is at 7. The rows further down use
    // these offsets too.
    unknownComponent[unknownComponent.lastIndexOf("\xff\xda") + 5] = char(75);
    QTest::newRow("JPEG whose scan names an unknown component") << unknownComponent << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a segment of a marker no decoder knows (0x29).
    QByteArray unknownMarker = jpeg;
    unknownMarker.insert(4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5])), QByteArray("\xff\x29\x00\x04\x00\x00", 6));
    QTest::newRow("JPEG with an unknown marker") << unknownMarker << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: the same marker in the file's last three bytes, after its scan.
    QByteArray unknownMarkerAtTheEnd = jpeg.left(jpeg.lastIndexOf("\xff\xd9")) + QByteArray("\xff\x7f\xd9", 3);
    QTest::newRow("JPEG ending in an unknown marker") << unknownMarkerAtTheEnd << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a file that ends in the first two bytes of a restart
    // interval segment, its length cut off.
    QByteArray cutInALength = jpeg.left(jpeg.lastIndexOf("\xff\xd9")) + QByteArray("\xff\xdd", 2);
    QTest::newRow("JPEG cut in a segment's length") << cutInALength << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: a restart interval segment after the scan, sixteen bytes
    // long where decoders take only four.
    QByteArray longRestart = jpeg.left(jpeg.lastIndexOf("\xff\xd9")) + QByteArray("\xff\xdd\x00\x10", 4)
                             + QByteArray(14, '\x01') + QByteArray("\xff\xd9", 2);
    // The length 0x0010 counts its own two bytes, so the 14 that follow fill the segment exactly.
    // Only its size is wrong for this marker.
    QTest::newRow("JPEG with a restart interval of the wrong length") << longRestart << normal << int(E_INVALIDARG);
    QByteArray restart = jpeg;
    // Well formed: four bytes long, with an interval of 0, which means no restarts. Its acceptance
    // shows that the refusals above are not caused by any inserted segment or by this marker as
    // such.
    restart.insert(4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5])), QByteArray("\xff\xdd\x00\x04\x00\x00", 6));
    QTest::newRow("JPEG with a restart interval") << restart << normal << int(S_OK);
    // Found by fuzz_picturefile: the scan codes with Huffman table 3, never defined.
    QByteArray undefinedHuffman = jpeg;
    // The byte holds two table numbers, DC in the upper half and AC in the lower, so 0x33 asks for
    // table 3 for both.
    undefinedHuffman[undefinedHuffman.lastIndexOf("\xff\xda") + 6] = char(0x33);
    QTest::newRow("JPEG whose Huffman table is not defined") << undefinedHuffman << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: the scan names its first component twice.
    QByteArray repeatedComponent = jpeg;
    const int sos = repeatedComponent.lastIndexOf("\xff\xda");
    repeatedComponent[sos + 7] = repeatedComponent[sos + 5];
    QTest::newRow("JPEG whose scan names a component twice") << repeatedComponent << normal << int(E_INVALIDARG);
    // Found by fuzz_picturefile: what only the decoder itself refuses, though every marker
    // reads. A frame header longer than its components ("Bogus marker length"):
    const int sof = jpeg.indexOf("\xff\xc0");
    QByteArray longFrame = jpeg;
    // The frame header has its length at offset 2, then six bytes from 4 to 9, the last being the
    // number of components, then three bytes for each. With three components the extra byte goes
    // in at sof + 19, just after the last one.
    longFrame.insert(sof + 4 + 6 + 3 * uchar(jpeg[sof + 9]), '\0');
    // The length grows with the inserted byte, from 17 to 18 for three components, so the markers
    // that follow are still found where they should be.
    longFrame[sof + 3] = char(uchar(longFrame[sof + 3]) + 1);
    QTest::newRow("JPEG whose frame header is too long") << longFrame << normal << int(E_INVALIDARG);
    // samplings whose ratio is not whole ("Fractional sampling not implemented"):
    QByteArray fractional = jpeg;
    // Offsets 11 and 14 are the samplings of the first two components, horizontal in the upper
    // half and vertical in the lower. 3 by 2 against 2 by 2 gives a horizontal ratio of 1.5.
    fractional[sof + 11] = char(0x32);
    fractional[sof + 14] = char(0x22);
    QTest::newRow("JPEG with a fractional sampling") << fractional << normal << int(E_INVALIDARG);
    // and a width past the decoder's largest (65500).
    QByteArray tooWide = jpeg;
    // The width is the two bytes at offsets 7 and 8, so this makes it 65535. The scan data is left
    // as it was.
    tooWide[sof + 7] = char(0xff);
    tooWide[sof + 8] = char(0xff);
    QTest::newRow("JPEG wider than the decoder takes") << tooWide << normal << int(E_INVALIDARG);
    // The picture needs 64 * 64 * 4 = 16384 bytes, one more than this bound. Too large a picture
    // is reported by a status of its own, apart from a damaged one.
    QTest::newRow("PNG over the bound") << png << qint64(16383) << int(E_OUTOFMEMORY);
    QTest::newRow("BMP over the bound") << PictureFixtures::encoded(picture, "BMP") << qint64(16383)
                                        << int(E_OUTOFMEMORY);
    // A JPEG is never decoded whole: only an eighth of each side (a preview's) counts.
    QTest::newRow("JPEG over the bound, its eighth within") << jpeg << qint64(256) << int(S_OK);
    // An eighth of each side is 8 by 8 pixels, or 256 bytes at 4 a pixel. The row above allows
    // exactly that, and this one a byte less.
    QTest::newRow("JPEG whose eighth is over the bound") << jpeg << qint64(255) << int(E_OUTOFMEMORY);
}

void TestPictureFidelity::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, bound);
    QFETCH(int, expected);
    ComPtr<PdfDocument> doc = openPage(QStringLiteral("refusals.pdf"), QSizeF(100, 100));
    QVERIFY(doc);
    Record record = newRecord();
    // A small picture is attached first, under the normal bound, so that a refusal has something
    // to leave in place.
    QCOMPARE(attachFile(doc.get(), record.get(), PictureFixtures::encoded(quarters(QSize(4, 4)), "PNG")), S_OK);
    // Kept only to compare the handle's address afterwards. It is not followed, as the picture may
    // have been replaced by then.
    void *earlier = record->imageData;

    const qint64 normal = BackgroundPicture::maxPixelBytes();
    BackgroundPicture::setMaxPixelBytes(bound);
    const HRESULT status = attachFile(doc.get(), record.get(), file);
    // The bound is shared by the whole program. It is put back before the status is checked,
    // because a failing QCOMPARE returns at once and would leave the small bound in force for the
    // rows after it.
    BackgroundPicture::setMaxPixelBytes(normal);
    QCOMPARE(int(status), expected);
    // A refused picture leaves the record's picture as it was.
    QCOMPARE(record->imageData == earlier, expected != int(S_OK));
    // Refused or accepted, the record must end with a handle that leads to a picture.
    QVERIFY(BackgroundPicture::fromHandle(record->imageData));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// here, after the class, for the program to link.
QTEST_MAIN(TestPictureFidelity)
#include "tst_picturefidelity.moc"
