// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile input as the user meets it through the PDF core: files that are
// cut, padded, broken, locked or oddly built, pictures of every kind, write paths that
// are traps, writes that fail halfway, and a long run of changes on a big document.
#include "pdfcore/pdfdocument.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfrender/pdfcoreapplication.h"
#include "pdfrender/pdfpagerenderer.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <csignal>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using PdfFixtures::PageLayout;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A PDF written object by object, so that a test can build what no writer would.
QByteArray handWrittenPdf(const QVector<QByteArray> &objects)
{
    QByteArray out("%PDF-1.7\n");
    QVector<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// One page under `depth` levels of /Pages nodes, each with one kid.
QByteArray deepPageTree(int depth)
{
    QVector<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    for (int level = 0; level < depth; ++level) {
        const int self = 2 + level;
        const QByteArray parent = level ? " /Parent " + QByteArray::number(self - 1) + " 0 R" : QByteArray();
        objects << "<< /Type /Pages /Kids [" + QByteArray::number(self + 1) + " 0 R] /Count 1" + parent + " >>";
    }
    const int page = 2 + depth;
    objects << "<< /Type /Page /Parent " + QByteArray::number(page - 1) + " 0 R /MediaBox [0 0 612 792] /Contents "
                   + QByteArray::number(page + 1) + " 0 R >>";
    const QByteArray content = "0 0 100 100 re f";
    objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    return handWrittenPdf(objects);
}

// A one-page PDF whose page has `pageExtra` as its only keys beyond type, parent and box,
// under a page tree node with `treeExtra`.
QByteArray onePage(const QByteArray &pageExtra, const QByteArray &treeExtra, const QByteArray &content)
{
    return handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeExtra + " >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pageExtra + " >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// Two pages as a fuzzer left them: garbage tokens in the catalog, a trailer without
// /Size and a startxref that points nowhere, which qpdf repairs by reading the objects
// where they stand. The pages' content stream cannot be decoded (so a writer copies it
// as it is) and holds a line that reads like the start of object 1: a catalog without
// pages. A copy written without /Size is damaged again; read back by the same repair,
// that line becomes its catalog, and the copy has no pages at all.
QByteArray fuzzedTwoPages()
{
    const QByteArray content = "x\x9c not Flate data\n1 0 obj\n<< /Type /Catalog /Pages 99 0 R >>\nendobj\n";
    QByteArray pdf = handWrittenPdf({"<< >>",
                                     "<< /Length " + QByteArray::number(content.size())
                                         + " /Filter /FlateDecode >>\nstream\n" + content + "\nendstream",
                                     "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
                                     "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents 2 0 R >>",
                                     "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents 2 0 R >>",
                                     "<< /Pages 3 0 R /Type /Catalog ] ] 0 R ) endobj >> xx >>"});
    pdf.replace("/Size 7 /Root 1 0 R", "/Root 6 0 R");
    pdf.truncate(pdf.lastIndexOf("startxref"));
    return pdf + "startxref\n9999\n%%EOF\n";
}

// Three pages' objects with `damage` spliced into the dictionary of object `object` (1:
// the catalog, 3: the page, 4: its content stream, 5: its font).
QByteArray damagedObject(int object, const QByteArray &damage)
{
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Hello) Tj ET";
    QVector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    objects[object - 1].insert(2, " " + damage);
    return handWrittenPdf(objects);
}

// Two pages, the first with `box` as its MediaBox, the second an A4 page.
QByteArray firstPageBoxed(const QByteArray &box)
{
    const QByteArray content = "0 0 1 rg 10 10 50 50 re f";
    return handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Contents 5 0 R >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

// `in` encrypted with 128-bit RC4 and its encryption dictionary then stripped of /Length:
// read with the 40 bits the rule gives a missing length, every string and stream decrypts
// to other bytes, without an error.
QByteArray encryptionWithoutLength(const QString &in)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(in).constData());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setR3EncryptionParametersInsecure("user", "owner", true, true, true, true, true, true, qpdf_r3p_full);
    writer.write();
    std::shared_ptr<Buffer> buffer(writer.getBufferSharedPointer());
    QByteArray bytes(reinterpret_cast<const char *>(buffer->getBuffer()), int(buffer->getSize()));
    const int filter = bytes.indexOf("/Filter /Standard");
    const int start = bytes.lastIndexOf("<<", filter);
    const int length = bytes.indexOf("/Length 128", start);
    if (filter < 0 || length < 0 || length > bytes.indexOf(">>", filter))
        return QByteArray();
    bytes.replace(length, 11, QByteArray(11, ' '));
    return bytes;
}

using Record = std::unique_ptr<BackgroundParams, void (*)(BackgroundParams *)>;

Record newRecord()
{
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

bool isBlue(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80;
}

// The picture as the user's path decodes it: upright by its EXIF orientation, and
// refused from its announced size before any pixel is decoded.
QImage decodeForCore(const QByteArray &bytes, QString *why)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize announced = reader.size();
    if (announced.isValid()
        && qint64(announced.width()) * announced.height() * 4 > BackgroundPicture::maxPixelBytes()) {
        *why = QStringLiteral("too large");
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull())
        *why = reader.errorString();
    return image.convertToFormat(QImage::Format_ARGB32);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims width x height: decoding would need the full buffer.
QByteArray pngClaiming(int width, int height)
{
    QByteArray png = PictureFixtures::encoded(PictureFixtures::halves(QSize(4, 4)), "PNG");
    QByteArray ihdr = png.mid(12, 17); // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        ihdr[4 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        ihdr[8 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    const quint32 crc = crc32(ihdr);
    png.replace(12, 17, ihdr);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int openHandles()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void damagedFiles_data();
    void damagedFiles();
    void oddPages_data();
    void oddPages();
    void lockedFiles_data();
    void lockedFiles();

    void pictures_data();
    void pictures();
    void pixelBoundRefusesBeforeCopying();

    void plantedLinkIsNotFollowed_data();
    void plantedLinkIsNotFollowed();
    void writeFailingMidwayKeepsOriginal();
    void repairedCopyMissingPagesIsRefused();
    void contentLostOnReadIsRefused_data();
    void contentLostOnReadIsRefused();
    void misreadEncryptionIsRefused();
    void degenerateBoxes_data();
    void degenerateBoxes();
    void killedSaveKeepsOriginal();

    void repeatedChangesReturnMemoryAndHandles();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QByteArray m_simple;
};

void TestHostileInput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PdfFixtures::writeSimple(path("simple.pdf"), 3));
    m_simple = fileBytes(path("simple.pdf"));
}

void TestHostileInput::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("zero bytes") << QByteArray() << false << false << "is not a PDF file";
    QTest::newRow("text named .pdf") << QByteArray("Dear reader,\nthis is a letter.\n") << false << false
                                     << "is not a PDF file";
    QTest::newRow("cut before the xref") << m_simple.left(m_simple.lastIndexOf("xref")) << true << true << "";
    QTest::newRow("cut to a half") << m_simple.left(m_simple.size() / 2) << false << false << "damaged";
    QTest::newRow("truncated after the header") << m_simple.left(20) << false << false << "damaged";
    QTest::newRow("garbage appended") << m_simple + QByteArray(4096, '\x9c') << true << true << "";
    QByteArray brokenXref = m_simple;
    brokenXref.replace(brokenXref.lastIndexOf("startxref"), 15, "startxref\n9999");
    QTest::newRow("broken xref") << brokenXref << true << true << "";
    QTest::newRow("5000 levels of page tree") << deepPageTree(5000) << true << false << "";
    QTest::newRow("1 KB of junk before the header") << QByteArray(1024, 'j') + m_simple << true << true << "";
    QTest::newRow("junk without a PDF in it") << QByteArray(70000, 'j') << false << false << "is not a PDF file";
    QTest::newRow("fuzzed, catalog garbage, trailer without Size, broken xref")
        << fuzzedTwoPages() << true << true << "";
}

void TestHostileInput::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(bool, warns);
    QFETCH(QString, messagePart);

    const QString file = path(QStringLiteral("damaged-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(writeBytes(file, bytes));
    for (bool inMemory : {false, true}) {
        QString error;
        QStringList warnings;
        ComPtr<PdfDocument> doc = inMemory ? PdfDocument::openInMemory(file, QString(), &error, &warnings)
                                           : PdfDocument::open(file, QString(), &error, &warnings);
        QCOMPARE(bool(doc), opens);
        if (!opens) {
            QVERIFY2(error.contains(messagePart) && error.contains(QFileInfo(file).fileName()), qPrintable(error));
            continue;
        }
        QCOMPARE(!warnings.isEmpty(), warns);
        // The user's path on what opened: find, add, remove, and save under another name.
        Record record = newRecord();
        QVERIFY(!doc->hasBackground(record.get(), nullptr));
        BackgroundConversion::setColor(*record, 255, 0, 0);
        QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
        QVERIFY(doc->hasBackground(record.get(), nullptr));
        const QString saved = path(QStringLiteral("saved-%1.pdf").arg(inMemory));
        QString saveError;
        QVERIFY2(doc->save(saved, &saveError), qPrintable(saveError));
        // What we write opens without a repair, whatever the input was.
        QStringList againWarnings;
        ComPtr<PdfDocument> again = PdfDocument::open(saved, QString(), &error, &againWarnings);
        QVERIFY2(again, qPrintable(error));
        QVERIFY2(againWarnings.isEmpty(), qPrintable(againWarnings.join('\n')));
        QCOMPARE(again->pageCount(), doc->pageCount());
        QVERIFY(again->hasBackground(record.get(), nullptr));
    }
    // Nothing was asked to be written to the file itself.
    QCOMPARE(fileBytes(file), bytes);
}

void TestHostileInput::oddPages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasSquare"); // a 100 x 100 square at the lower left corner

    const QByteArray square = "0 0 100 100 re f";
    const QByteArray res = "/Resources << /Font << /F1 5 0 R >> >> ";
    QTest::newRow("q left open") << onePage(res + "/Contents 4 0 R", "", "q q 0 0 0 rg " + square) << true;
    QTest::newRow("Q without q") << onePage(res + "/Contents 4 0 R", "", "Q Q " + square) << true;
    QTest::newRow("BDC left open") << onePage(res + "/Contents 4 0 R", "", "/Span << /Alt (x) >> BDC " + square)
                                   << true;
    QTest::newRow("EMC without BDC") << onePage(res + "/Contents 4 0 R", "", "EMC EMC " + square) << true;
    QTest::newRow("no /Contents") << onePage(res, "", square) << false;
    QTest::newRow("inherited /Resources")
        << onePage("/Contents 4 0 R", "/Resources << /Font << /F1 5 0 R >> >>", square) << true;
    QTest::newRow("no /Resources") << onePage("/Contents 4 0 R", "", square) << true;
}

void TestHostileInput::oddPages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasSquare);

    const QString file = path("odd.pdf");
    QVERIFY(writeBytes(file, bytes));
    const QVector<QByteArray> before = PdfFixtures::pageContents(file);
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(file, QString(), &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    // The background is under the page's own drawing, and none of its state reaches it:
    // every pixel the page paints is painted as before, every other one shows the
    // background. (The renderer's reading of a damaged page is the reference: a page that
    // starts with a stray Q paints nothing in poppler, with or without a background.)
    QVERIFY2(!before.isEmpty(), "the fixture has no page");
    const QImage plain =
        PdfPageRenderer(PdfDocument::openInMemory(file, QString(), nullptr, nullptr).get()).render(0, 36);
    const QImage image = PdfPageRenderer(doc.get()).render(0, 36, &error);
    QVERIFY2(!image.isNull() && image.size() == plain.size(), qPrintable(error));
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb was = plain.pixel(x, y);
            if (was == qRgb(255, 255, 255)) {
                QVERIFY2(isRed(image.pixel(x, y)),
                         qPrintable(QStringLiteral("background missing at %1,%2").arg(x).arg(y)));
            } else {
                ++painted;
                QVERIFY2(image.pixel(x, y) == was,
                         qPrintable(QStringLiteral("content changed at %1,%2").arg(x).arg(y)));
            }
        }
    }
    if (hasSquare && !QByteArray(QTest::currentDataTag()).startsWith("Q without"))
        QVERIFY(painted >= 50 * 50 - 100);

    const QString saved = path("odd-saved.pdf");
    QVERIFY(doc->save(saved, &error));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(saved, &check), qPrintable(check));
    // The background's sequence is balanced on its own: whatever the page leaves open
    // or closes too often is exactly what it was.
    const QByteArray withBackground = PdfFixtures::pageContents(saved).value(0);
    const int end = withBackground.indexOf("EMC");
    QVERIFY(withBackground.startsWith("/Artifact") && end > 0);
    const QList<QByteArray> sequence = withBackground.left(end + 3).simplified().split(' ');
    QCOMPARE(sequence.count("BDC"), 1);
    QCOMPARE(sequence.count("EMC"), 1);
    QCOMPARE(sequence.count("q"), 1);
    QCOMPARE(sequence.count("Q"), 1);
    QVERIFY(sequence.indexOf("q") < sequence.indexOf("Do") && sequence.indexOf("Do") < sequence.indexOf("Q"));

    std::vector<int32_t> changed;
    QVERIFY(doc->deleteBackground(nullptr, {}, changed, nullptr));
    QVERIFY(doc->save(saved, &error));
    if (hasSquare)
        QCOMPARE(PdfFixtures::pageContents(saved).value(0).trimmed(), before.value(0).trimmed());
    else
        QVERIFY(PdfFixtures::pageContents(saved).value(0).trimmed().isEmpty());
    QCOMPARE(fileBytes(file), bytes);
}

void TestHostileInput::lockedFiles_data()
{
    QTest::addColumn<QString>("userPassword");
    QTest::addColumn<QString>("openWith");
    QTest::addColumn<bool>("allowModify");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("modification forbidden") << ""
                                            << "" << false << true << false << "";
    QTest::newRow("modification forbidden, owner") << ""
                                                   << "owner" << false << true << true << "";
    QTest::newRow("user password, none given") << "user"
                                               << "" << true << false << false << "protected by a password";
    QTest::newRow("user password, wrong one") << "user"
                                              << "guess" << true << false << false << "not correct";
    QTest::newRow("user password given") << "user"
                                         << "user" << true << true << true << "";
}

void TestHostileInput::lockedFiles()
{
    QFETCH(QString, userPassword);
    QFETCH(QString, openWith);
    QFETCH(bool, allowModify);
    QFETCH(bool, opens);
    QFETCH(bool, changes);
    QFETCH(QString, messagePart);

    const QString file = path("locked.pdf");
    QVERIFY(PdfFixtures::writeEncrypted(path("simple.pdf"), file, userPassword, "owner", allowModify));
    const QByteArray bytes = fileBytes(file);
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(file, openWith, &error, nullptr);
    QCOMPARE(bool(doc), opens);
    if (!doc) {
        QVERIFY2(error.contains(messagePart), qPrintable(error));
        return;
    }
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), changes ? S_OK : E_ACCESSDENIED);
    std::vector<int32_t> changed;
    QCOMPARE(doc->deleteBackground(nullptr, {}, changed, nullptr), changes);
    QCOMPARE(doc->isModified(), changes);
    QCOMPARE(fileBytes(file), bytes);
}

void TestHostileInput::pictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown"); // upright size; invalid: refused
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("otherAt"); // blue, or transparent for the paletted picture

    const QSize size(40, 20);
    const QImage halves = PictureFixtures::halves(size);
    QTest::newRow("zero bytes") << QByteArray() << QSize() << QPoint() << QPoint();
    QTest::newRow("text named .png") << QByteArray("not a picture at all\n") << QSize() << QPoint() << QPoint();
    QTest::newRow("16-bit PNG") << PictureFixtures::png16(size) << size << QPoint(20, 3) << QPoint(20, 17);
    QTest::newRow("paletted PNG, transparent entry")
        << PictureFixtures::palettedPngWithTransparency(size) << size << QPoint(30, 10) << QPoint(5, 10);
    QTest::newRow("CMYK JPEG") << PictureFixtures::cmykJpeg(halves) << size << QPoint(20, 3) << QPoint(20, 17);
    // Stored with red on top, shown turned a quarter clockwise: red on the right.
    QTest::newRow("EXIF-rotated JPEG") << PictureFixtures::withExifOrientation(
        PictureFixtures::encoded(halves, "JPEG", 95), 6)
                                       << QSize(20, 40) << QPoint(16, 20) << QPoint(3, 20);
    QTest::newRow("GIF") << PictureFixtures::gif(halves) << size << QPoint(20, 3) << QPoint(20, 17);
    QTest::newRow("12000 x 8000") << pngClaiming(12000, 8000) << QSize() << QPoint() << QPoint();
}

void TestHostileInput::pictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, otherAt);
    if (shown.isValid() && bytes.isEmpty())
        QSKIP("this build cannot make that kind of picture (no libjpeg for the CMYK JPEG)");

    QString why;
    const QImage picture = decodeForCore(bytes, &why);
    if (!shown.isValid()) {
        QVERIFY(picture.isNull());
        QVERIFY(!why.isEmpty());
        return;
    }
    QVERIFY2(!picture.isNull(), qPrintable(why));
    QCOMPARE(picture.size(), shown);
    QVERIFY(isRed(picture.pixel(redAt)));
    if (QTest::currentDataTag() == QByteArray("paletted PNG, transparent entry"))
        QCOMPARE(qAlpha(picture.pixel(otherAt)), 0);
    else
        QVERIFY(isBlue(picture.pixel(otherAt)));

    // Through the core: attached, painted on a page, found again pixel for pixel.
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(path("simple.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    QCOMPARE(doc->attachPicture(record.get(), picture.width(), picture.height(), picture.constBits()), S_OK);
    record->sourceType = 1;
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    Record found = newRecord();
    QVERIFY(doc->hasBackground(found.get(), nullptr));
    const BackgroundPicture *back = BackgroundPicture::fromHandle(found->imageData);
    QVERIFY(back);
    QCOMPARE(back->image().size(), shown);
    QCOMPARE(back->image().pixel(redAt), picture.pixel(redAt));
    QCOMPARE(qAlpha(back->image().pixel(otherAt)), qAlpha(picture.pixel(otherAt)));
}

void TestHostileInput::pixelBoundRefusesBeforeCopying()
{
    // Four bytes stand for 384 MB of pixels: the bound must refuse before reading them.
    const quint32 pixel = 0xFFFF0000u;
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(path("simple.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    QCOMPARE(doc->attachPicture(record.get(), 12000, 8000, reinterpret_cast<const unsigned char *>(&pixel)),
             E_OUTOFMEMORY);
    QVERIFY(!record->imageData);
}

void TestHostileInput::plantedLinkIsNotFollowed_data()
{
    QTest::addColumn<bool>("extract"); // a preview page; otherwise a save

    QTest::newRow("preview page") << true;
    QTest::newRow("save into a shared folder") << false;
}

void TestHostileInput::plantedLinkIsNotFollowed()
{
    QFETCH(bool, extract);

    // The preview pages go to the core's private working folder; a link planted there
    // must not redirect the write: it is replaced by the page. A save writes through a
    // link the user made, but not through one that another user planted in a shared
    // sticky folder such as /tmp (the kernel's rule for links there): it is refused.
    auto core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
    QString folder = core->workingFolder();
    if (!extract) {
        folder = path("shared");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    }
    const QString victim = path("victim.txt");
    QVERIFY(writeBytes(victim, "somebody else's file\n"));
    const QString trap = QDir(folder).filePath("preview-page.pdf");
    QVERIFY(QFile::link(victim, trap));
    if (!extract && ::lchown(QFile::encodeName(trap).constData(), 65534, 65534) != 0)
        QSKIP("giving the link to another user needs root");

    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(path("simple.pdf"), QString(), nullptr, nullptr);
    QVERIFY(doc);
    QString error;
    const bool written = extract ? doc->extractPages({1}, trap, 0) == S_OK : doc->save(trap, &error);
    QCOMPARE(fileBytes(victim), QByteArray("somebody else's file\n"));
    if (!extract) {
        QVERIFY(!written);
        QVERIFY2(error.contains(QLatin1String("another user")), qPrintable(error));
        QCOMPARE(QFile::symLinkTarget(trap), victim);
        return;
    }
    QVERIFY2(written, qPrintable(error));
    // The link itself was replaced by the file that was asked for.
    QVERIFY(!QFileInfo(trap).isSymLink());
    ComPtr<PdfDocument> page = PdfDocument::open(trap, QString(), &error, nullptr);
    QVERIFY2(page, qPrintable(error));
    QCOMPARE(page->pageCount(), 1);
}

void TestHostileInput::writeFailingMidwayKeepsOriginal()
{
    // The disk fills up: writes past 16 KB fail as they would with ENOSPC/EFBIG.
    const QString big = path("big.pdf");
    QVERIFY(PdfFixtures::writeSimple(big, 200));
    const QString target = path("full-disk.pdf");
    QVERIFY(writeBytes(target, m_simple));
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(big, QString(), nullptr, nullptr);
    QVERIFY(doc);
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 0, 0, 255);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);

    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool saved = doc->save(target, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!saved);
    QVERIFY2(error.contains("full-disk.pdf"), qPrintable(error));
    QCOMPARE(fileBytes(target), m_simple);
    QCOMPARE(QDir(m_dir.path()).entryList({"full-disk*"}, QDir::Files), QStringList{"full-disk.pdf"});
    QVERIFY(doc->isModified());
    // With room again the same document saves.
    QVERIFY2(doc->save(target, &error), qPrintable(error));
}

void TestHostileInput::repairedCopyMissingPagesIsRefused()
{
    // A repaired document whose written copy would not have the pages the editor shows:
    // here its page tree loses a kid behind qpdf's list of pages.
    const QString file = path("repaired-two.pdf");
    QVERIFY(writeBytes(file, fuzzedTwoPages()));
    const QString target = path("repaired-target.pdf");
    QVERIFY(writeBytes(target, m_simple));
    QStringList warnings;
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(file, QString(), nullptr, &warnings);
    QVERIFY(doc);
    QVERIFY(!warnings.isEmpty());
    QCOMPARE(doc->pageCount(), 2);
    {
        std::unique_lock lock(doc->mutex());
        QPDFObjectHandle tree = doc->qpdf().getRoot().getKey("/Pages");
        tree.getKey("/Kids").eraseItem(1);
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
    }
    QCOMPARE(doc->pageCount(), 2);
    QString error;
    QVERIFY(!doc->save(target, &error));
    QVERIFY2(error.contains("repaired-target.pdf") && error.contains("2 pages"), qPrintable(error));
    QCOMPARE(fileBytes(target), m_simple);
    QCOMPARE(QDir(m_dir.path()).entryList({"repaired-target*"}, QDir::Files), QStringList{"repaired-target.pdf"});
}

void TestHostileInput::contentLostOnReadIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lost");

    // qpdf reads an object with an integer it cannot hold as null, warns, and writes the null.
    const QByteArray huge = "/Huge 99999999999999999999999";
    QTest::newRow("integer past 64 bits in a content stream") << damagedObject(4, huge) << "the content of page 1";
    QTest::newRow("integer past 64 bits in a page") << damagedObject(3, huge) << "(page 1)";
    QTest::newRow("integer past 64 bits in a font") << damagedObject(5, huge) << "the resource /F1 of page 1";
}

void TestHostileInput::contentLostOnReadIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lost);

    const QString file = path("lost.pdf");
    QVERIFY(writeBytes(file, bytes));
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QString(), &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    for (const QString &target : {file, path("lost-copy.pdf")}) {
        QVERIFY(!doc->save(target, &error));
        QVERIFY2(error.contains(lost) && error.contains("could not be read") && error.contains("lost.pdf"),
                 qPrintable(error));
    }
    QCOMPARE(fileBytes(file), bytes);
    QVERIFY(!QFile::exists(path("lost-copy.pdf")));
    QVERIFY(doc->isModified());
}

void TestHostileInput::misreadEncryptionIsRefused()
{
    const QString file = path("misread-encryption.pdf");
    const QByteArray bytes = encryptionWithoutLength(path("simple.pdf"));
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeBytes(file, bytes));
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(file, QStringLiteral("user"), &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QString copy = path("misread-copy.pdf");
    QVERIFY(!doc->save(copy, &error));
    QVERIFY2(error.contains("would not read back as written") && error.contains("nothing was written"),
             qPrintable(error));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!doc->save(file, &error));
    QCOMPARE(fileBytes(file), bytes);
}

void TestHostileInput::degenerateBoxes_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<int>("firstDrawnPage"); // where poppler draws the first page at a size

    QTest::newRow("no area") << QByteArray("[0 0 0 0]") << 0;
    // poppler draws this one as a strip one pixel high (MuPDF at US Letter): only the
    // second page shows whether the shared form kept its size.
    QTest::newRow("no height") << QByteArray("[0 0 612 0]") << 1;
    QTest::newRow("not finite") << QByteArray("[0 0 1e999 792]") << 0;
    QTest::newRow("not numbers") << QByteArray("[/a /b /c /d]") << 0;
}

void TestHostileInput::degenerateBoxes()
{
    QFETCH(QByteArray, box);
    QFETCH(int, firstDrawnPage);

    // Readers draw such a page at a size of their own: the background covers it there, and
    // the shared colour form takes its size from a page with a box of its own.
    const QString file = path("boxed.pdf");
    QVERIFY(writeBytes(file, firstPageBoxed(box)));
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(file, QString(), &error, nullptr);
    QVERIFY2(doc, qPrintable(error));
    Record record = newRecord();
    BackgroundConversion::setColor(*record, 255, 0, 0);
    QCOMPARE(doc->addBackground(record.get(), {}, nullptr), S_OK);
    const QString saved = path("boxed-saved.pdf");
    QVERIFY2(doc->save(saved, &error), qPrintable(error));
    ComPtr<PdfDocument> back = PdfDocument::open(saved, QString(), &error, nullptr);
    QVERIFY2(back, qPrintable(error));
    for (int page = firstDrawnPage; page < 2; ++page) {
        const QImage image = PdfPageRenderer(back.get()).render(page, 36, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                red += isRed(image.pixel(x, y));
        }
        // All but the page's own square.
        QVERIFY2(red > image.width() * image.height() * 9 / 10,
                 qPrintable(QStringLiteral("page %1: %2 of %3 pixels red")
                                .arg(page + 1)
                                .arg(red)
                                .arg(image.width() * image.height())));
    }
    for (const QByteArray &content : PdfFixtures::pageContents(saved))
        QVERIFY2(!content.contains(" 0 0 0 0 0 0 cm"), content.constData());
}

void TestHostileInput::killedSaveKeepsOriginal()
{
    const QString big = path("big-kill.pdf");
    QVERIFY(PdfFixtures::writeSimple(big, 300));
    const QString target = path("killed.pdf");
    QVERIFY(writeBytes(target, m_simple));

    // The child saves over and over until it is killed, at some point inside a write.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ComPtr<PdfDocument> doc = PdfDocument::openInMemory(big, QString(), nullptr, nullptr);
        if (!doc)
            _exit(2);
        for (;;)
            doc->save(target, nullptr);
    }
    QTest::qWait(400);
    kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    // Either the original or a complete save: never a file cut short.
    const QByteArray now = fileBytes(target);
    if (now != m_simple) {
        QString error;
        ComPtr<PdfDocument> doc = PdfDocument::open(target, QString(), &error, nullptr);
        QVERIFY2(doc, qPrintable(error));
        QCOMPARE(doc->pageCount(), 300);
        QVERIFY(fileBytes(target).endsWith("%%EOF\n"));
    }
    // A killed writer cannot clean up after itself; what it leaves is its own temporary
    // file beside the target, never the target.
    for (const QString &left : QDir(m_dir.path()).entryList({"killed.pdf.*"}, QDir::Files))
        QFile::remove(path(left));
}

void TestHostileInput::repeatedChangesReturnMemoryAndHandles()
{
    const QString file = path("three-hundred.pdf");
    QVERIFY(PdfFixtures::writeSimple(file, 300));
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(file, QString(), nullptr, nullptr);
    QVERIFY(doc);
    const QString saved = path("three-hundred-saved.pdf");
    QImage picture = PictureFixtures::halves(QSize(64, 48)).convertToFormat(QImage::Format_ARGB32);

    auto cycle = [&](int i) {
        Record record = newRecord();
        if (doc->attachPicture(record.get(), picture.width(), picture.height(), picture.constBits()) != S_OK)
            return false;
        record->sourceType = 1;
        if (doc->addBackground(record.get(), {}, nullptr) != S_OK)
            return false;
        Record update = newRecord();
        BackgroundConversion::setColor(*update, i % 255, 0, 0);
        update->opacity = 0.5f;
        if (doc->updateBackground(update.get(), {}, nullptr) != S_OK)
            return false;
        std::vector<int32_t> changed;
        if (!doc->deleteBackground(nullptr, {}, changed, nullptr) || changed.size() != 300)
            return false;
        return doc->save(saved, nullptr);
    };
    for (int i = 0; i < 3; ++i)
        QVERIFY(cycle(i));

    const qint64 rssBefore = residentKilobytes();
    const int handlesBefore = openHandles();
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);
    QElapsedTimer timer;
    timer.start();
    // Sanitizers check every access, and their leak check is the one that counts there.
    const int cycles = kSanitized ? 10 : 50;
    for (int i = 0; i < cycles; ++i)
        QVERIFY2(cycle(i), qPrintable(QStringLiteral("cycle %1").arg(i)));
    const qint64 rssAfter = residentKilobytes();
    qInfo("%d cycles of add, update, remove and save on 300 pages in %lld ms: RSS %lld kB before, %lld kB after",
          cycles, timer.elapsed(), rssBefore, rssAfter);

    QCOMPARE(openHandles(), handlesBefore);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(PdfFixtures::pageContents(saved), PdfFixtures::pageContents(file));
    // Generous: the allocator keeps some pages; a leak of one document per cycle would
    // be far beyond it. Sanitizers hold freed memory back on purpose, so they only report.
    if (!kSanitized)
        QVERIFY2(rssAfter - rssBefore < 64 * 1024,
                 qPrintable(QStringLiteral("grew by %1 kB").arg(rssAfter - rssBefore)));
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
