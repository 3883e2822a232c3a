// SPDX-License-Identifier: GPL-3.0-or-later
// What a background writes into a document that claims PDF/A (its XMP says pdfaid:part):
// under a PDF/A-1 claim nothing transparent and no optional content, a background below
// full opacity blended with white instead (a colour's components, a picture through its
// /Decode, a picture with alpha composed over white), drawn by every renderer as the
// transparent one would be, and read back with the opacity asked for, so that an update
// does not fade it twice; under PDF/A-2 transparency kept. In every document each
// optional-content configuration has a /Name and no /AS, and /Info and the XMP are left
// as they were.
#include "interfaces/ipdfbackgroundsources.h"
#include "pdfcore/pdfaclaim.h"
#include "pdfcore/pdfdocument.h"
#include "record/backgroundparams.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>

namespace {

// A file that cannot be opened comes back as an empty array, just like an empty file, so a search
// in it finds nothing.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A point of the page away from its text line.
const QPointF kBlankSpot(0.5, 0.8);

// `colour` at `opacity` over white, as a renderer shows it.
QColor overWhite(const QColor &colour, double opacity)
{
    // Fades one channel towards 255 and rounds to the nearest integer. Red at 0.5: the red channel
    // stays 255, green and blue become 255 × 0.5 = 127.5 and round to 128.
    auto channel = [&](int c) { return int(std::lround(255.0 * (opacity * c / 255.0 + 1.0 - opacity))); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

// One flat colour, so any spot of the drawn picture shows it. The encoded bytes matter as much as
// the pixels: backgroundKeepsClaim looks for them unchanged in the saved file.
QByteArray jpegOf(const QColor &colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return jpeg;
}

// What in `path` is transparent (a soft mask, an opacity below 1, a transparency group)
// or optional content, one line each; empty when nothing is.
QStringList transparencyIn(const QString &path)
{
    // Walks the indirect objects of the file, with the catalog's entry asked for first. Each
    // finding starts with the object's number, so a failed comparison says where to look.
    QStringList found;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    if (pdf.getRoot().hasKey("/OCProperties"))
        found << "the catalog has /OCProperties";
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        // Images and forms are streams, whose /SMask, /Group and /OC sit in the stream dictionary;
        // graphics states are plain dictionaries. Both kinds go through the same checks.
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (!dict.isDictionary())
            continue;
        const QString id = QString::fromStdString(object.getObjGen().unparse(' '));
        for (const char *key : {"/ca", "/CA"}) {
            double value = 1;
            // A missing key leaves `value` at 1 and the call false, so only an opacity that is
            // written down and lies below 1 is reported; an explicit /ca 1 passes.
            if (dict.getKey(key).getValueAsNumber(value) && value < 1)
                found << id + " has " + key + " " + QString::number(value);
        }
        // /SMask /None in a graphics state means no mask and is allowed; any other /SMask counts,
        // whether in an image or in a state.
        if (dict.hasKey("/SMask") && !dict.getKey("/SMask").isNameAndEquals("/None"))
            found << id + " has an /SMask";
        QPDFObjectHandle group = dict.getKey("/Group");
        if (group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency"))
            found << id + " has a transparency group";
        if (dict.hasKey("/OC"))
            found << id + " has /OC";
    }
    return found;
}

// Every optional-content configuration of `path` without a /Name or with an /AS.
QStringList unnamedConfigurations(const QString &path)
{
    QStringList found;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
    // A marker instead of an empty list, because an empty list means that the configurations are
    // in order. configurationsNamed compares with this exact text when nothing should be left.
    if (!properties.isDictionary())
        return {"no /OCProperties"};
    // The default configuration comes first, so in the messages number 0 is /D and numbers from 1
    // on are the entries of /Configs.
    std::vector<QPDFObjectHandle> configs{properties.getKey("/D")};
    if (properties.getKey("/Configs").isArray()) {
        for (auto &c : properties.getKey("/Configs").aitems())
            configs.push_back(c);
    }
    for (size_t i = 0; i < configs.size(); ++i) {
        if (!configs[i].getKey("/Name").isString())
            found << QStringLiteral("configuration %1 has no /Name").arg(i);
        if (configs[i].hasKey("/AS"))
            found << QStringLiteral("configuration %1 has /AS").arg(i);
    }
    return found;
}

// The /Info dictionary and the XMP packet of `path`, to compare before and after.
QByteArray infoAndXmp(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    // The packet is compared as decoded stream data, so a different compression of the same XMP
    // does not count as a change. A document without metadata contributes nothing.
    const std::shared_ptr<Buffer> xmp = metadata.isStream() ? metadata.getStreamData() : nullptr;
    // The dictionary itself is written out instead of its reference, so /Info may get another
    // object number when the file is rewritten and still compare equal.
    return QByteArray::fromStdString(pdf.getTrailer().getKey("/Info").unparseResolved())
           + QByteArray(xmp ? reinterpret_cast<const char *>(xmp->getBuffer()) : "", xmp ? int(xmp->getSize()) : 0);
}

// Opens without a password. On failure the reason goes to the test log and the null pointer to the
// caller, which checks it before use.
ComPtr<PdfDocument> openDocument(const QString &path)
{
    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(path, QString(), &error, nullptr);
    if (!doc)
        qWarning("cannot open %s: %s", qPrintable(path), qPrintable(error));
    return doc;
}

} // namespace

// Works on files derived from one plain page: `claiming` stamps a PDF/A part on it, a test adds a
// background through PdfDocument and saves, and the helpers above then inspect the saved file from
// outside the core.
class TestPdfaOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void claimRead_data();
    void claimRead();
    void backgroundKeepsClaim_data();
    void backgroundKeepsClaim();
    void pdfPageSource_data();
    void pdfPageSource();
    void configurationsNamed_data();
    void configurationsNamed();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A one-page document claiming `part` (0: no claim), with optional content of its own.
    QString claiming(const QString &name, int part, bool optionalContent);
    QTemporaryDir m_dir;
    // Written once by initTestCase and read afterwards, both as the base of the claiming documents
    // and as the page imported by pdfPageSource.
    QString m_plain;
};

// Qt runs this before the tests; if it fails, they are not run, so they may rely on m_plain being
// there.
void TestPdfaOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_plain = path("plain.pdf");
    QVERIFY(PdfFixtures::writeSimple(m_plain, 1));
}

// Returns the full path, or an empty string when the fixture could not be written; callers test
// for that before opening. An earlier file of the same name is removed first, so what is returned
// was written by this call.
QString TestPdfaOutput::claiming(const QString &name, int part, bool optionalContent)
{
    const QString file = path(name);
    QFile::remove(file);
    if (!PdfFixtures::writeWithPdfaClaim(m_plain, file, part, optionalContent))
        return QString();
    return file;
}

// Part 0 stands for no claim. The rows cover the attribute and element spellings, white space
// around the value, and look-alikes that must not count: the same local name under another prefix,
// and a conformance level without a part.
void TestPdfaOutput::claimRead_data()
{
    QTest::addColumn<QByteArray>("xmp");
    QTest::addColumn<int>("part");
    QTest::newRow("attribute") << QByteArray("<rdf:Description pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>") << 1;
    QTest::newRow("attribute, single quotes") << QByteArray("<rdf:Description pdfaid:part = '3'/>") << 3;
    QTest::newRow("element") << QByteArray("<pdfaid:part>2</pdfaid:part>") << 2;
    QTest::newRow("element, spaced") << QByteArray("<pdfaid:part>\n 1 \n</pdfaid:part>") << 1;
    QTest::newRow("another schema's part") << QByteArray("<pdfuaid:part>1</pdfuaid:part>") << 0;
    QTest::newRow("conformance only") << QByteArray("<pdfaid:conformance>B</pdfaid:conformance>") << 0;
    QTest::newRow("none") << QByteArray() << 0;
}

void TestPdfaOutput::claimRead()
{
    QFETCH(QByteArray, xmp);
    QFETCH(int, part);
    QCOMPARE(PdfaClaim::partIn(xmp), part);
}

// The opacity is 1 in one row alone: there the picture's own alpha is what has to be composed
// away, though the background as a whole is opaque.
void TestPdfaOutput::backgroundKeepsClaim_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<double>("opacity");
    QTest::newRow("PDF/A-1, colour") << 1 << "colour" << false << 0.5;
    QTest::newRow("PDF/A-1, colour, incremental") << 1 << "colour" << true << 0.3;
    QTest::newRow("PDF/A-1, JPEG") << 1 << "jpeg" << false << 0.4;
    QTest::newRow("PDF/A-1, JPEG, incremental") << 1 << "jpeg" << true << 0.6;
    QTest::newRow("PDF/A-1, picture with alpha") << 1 << "alpha" << false << 0.5;
    QTest::newRow("PDF/A-1, picture with alpha, opaque") << 1 << "alpha" << false << 1.0;
    QTest::newRow("PDF/A-2, colour") << 2 << "colour" << false << 0.5;
    QTest::newRow("PDF/A-2, JPEG") << 2 << "jpeg" << false << 0.4;
}

// Takes one file through adding, finding, updating and deleting, saving over the same path and
// reopening it each time, so each step starts from what the previous one really wrote.
void TestPdfaOutput::backgroundKeepsClaim()
{
    QFETCH(int, part);
    QFETCH(QString, source);
    QFETCH(bool, incremental);
    QFETCH(double, opacity);
    // Turns the row name into a file name, giving each row a file of its own: "PDF/A-1, colour"
    // becomes PDF_A_1__colour.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    const QString file = claiming(tag + ".pdf", part, false);
    QVERIFY(!file.isEmpty());
    const QByteArray described = infoAndXmp(file);
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QByteArray jpeg = jpegOf(blue);
    // The colour the picture or colour shows at full opacity, and the alpha it has of its own.
    const QColor shown = source == "colour" ? red : source == "jpeg" ? blue : QColor(0, 255, 0);
    const double ownAlpha = source == "alpha" ? 0.5 : 1.0;
    // JPEG rounds its colours a little.
    const int tolerance = source == "jpeg" ? 10 : 4;

    {
        ComPtr<PdfDocument> doc = openDocument(file);
        QVERIFY(doc);
        BackgroundParams record;
        if (source == "colour") {
            record.red = 1;
            record.green = 0;
            record.blue = 0;
        } else if (source == "jpeg") {
            IPdfBackgroundSources *sources = nullptr;
            // QueryInterface hands out a counted reference; `adopt` takes it over without adding
            // one, so it is released when `held` goes out of scope.
            QCOMPARE(doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)), S_OK);
            ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
            // The encoded file goes in, not its pixels, which is what lets the test demand the
            // same bytes in the output further down.
            QCOMPARE(sources->attachPictureFile(&record, jpeg, nullptr, nullptr), S_OK);
            record.sourceType = SourceTypePicture;
        } else {
            QImage pixels(40, 40, QImage::Format_ARGB32);
            pixels.fill(qRgba(0, 255, 0, 128));
            // An ARGB32 row of 40 pixels is 160 bytes without padding, so the pixels can be handed
            // over as one block.
            QCOMPARE(doc->attachPicture(&record, pixels.width(), pixels.height(), pixels.constBits()), S_OK);
            record.sourceType = SourceTypePicture;
        }
        record.opacity = float(opacity);
        QCOMPARE(doc->addBackground(&record, {}, nullptr), S_OK);
        // The record still holds the attached picture after the add. It is let go before the save,
        // which must therefore draw on what the document has taken in.
        doc->releasePicture(&record);
        doc->setIncremental(incremental);
        QString error;
        QVERIFY2(doc->save(file, &error), qPrintable(error));
    }
    // Under PDF/A-1 the alpha of the pixels counts exactly: 128/255 at opacity 0.5 gives 0.251, so
    // green is expected as (191, 255, 191).
    const double alpha = part == 1 ? opacity * (source == "alpha" ? 128 / 255.0 : 1.0) : opacity * ownAlpha;
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(file, &check), qPrintable(check));
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, overWhite(shown, alpha), "added"}}, RendererCheck::all(),
                                       24, tolerance),
             QString());
    const QStringList transparent = transparencyIn(file);
    if (part == 1) {
        QCOMPARE(transparent, QStringList());
    } else if (opacity < 1) {
        QVERIFY2(transparent.join(' ').contains("/ca"), qPrintable(transparent.join('\n')));
    }
    // Holds under PDF/A-1 as well, where the fading must come from outside the encoded data;
    // decoding and encoding again would change the bytes.
    if (source == "jpeg")
        QVERIFY2(bytesOf(file).contains(jpeg), "the JPEG is not stored as its own bytes");
    QCOMPARE(infoAndXmp(file), described);

    // Found with the opacity asked for; an update to another opacity blends the picture as
    // it was chosen, not as it was stored.
    const double again = opacity < 1 ? 0.8 : 0.7;
    {
        ComPtr<PdfDocument> doc = openDocument(file);
        QVERIFY(doc);
        BackgroundParams found;
        QVERIFY(doc->hasBackground(&found, nullptr));
        // The stored colour is already blended under PDF/A-1, so the opacity has to be read from
        // the recorded settings; deriving it from the drawing would give 1.
        QVERIFY2(std::abs(found.opacity - opacity) < 0.01, qPrintable(QString::number(found.opacity)));
        found.opacity = float(again);
        QCOMPARE(doc->updateBackground(&found, {}, nullptr), S_OK);
        doc->releasePicture(&found);
        doc->setIncremental(incremental);
        QString error;
        QVERIFY2(doc->save(file, &error), qPrintable(error));
    }
    // Computed from the original colour. Red added at 0.5 and updated to 0.8 must show green and
    // blue at 51; fading the stored colour once more would give 153.
    const double updatedAlpha = part == 1 ? again * (source == "alpha" ? 128 / 255.0 : 1.0) : again * ownAlpha;
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, overWhite(shown, updatedAlpha), "updated"}},
                                       RendererCheck::all(), 24, tolerance),
             QString());
    if (part == 1)
        QCOMPARE(transparencyIn(file), QStringList());
    QCOMPARE(infoAndXmp(file), described);

    {
        ComPtr<PdfDocument> doc = openDocument(file);
        QVERIFY(doc);
        std::vector<int32_t> removed;
        // No record and an empty page list: removal needs no settings and covers the whole
        // document.
        QVERIFY(doc->deleteBackground(nullptr, {}, removed, nullptr));
        doc->setIncremental(incremental);
        QString error;
        QVERIFY2(doc->save(file, &error), qPrintable(error));
    }
    QCOMPARE(RendererCheck::mismatches(file, 1, {{kBlankSpot, QColor(255, 255, 255), "removed"}}), QString());
    QCOMPARE(infoAndXmp(file), described);
}

// An empty graphics state means the plain page as it is. An imported page is refused below full
// opacity or when its resources hold a transparent state; a state that spells out the opaque
// values passes.
void TestPdfaOutput::pdfPageSource_data()
{
    QTest::addColumn<QString>("extGState"); // what the source page's graphics state holds
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<uint32_t>("mapping"); // 1: cycle, whose imported pages are the background forms
    QTest::newRow("plain page, 100 %") << QString() << 1.0 << true << 0u;
    QTest::newRow("plain page, 50 %") << QString() << 0.5 << false << 0u;
    QTest::newRow("page with its own opacity, 100 %") << "<< /ca 0.5 >>" << 1.0 << false << 0u;
    QTest::newRow("page with a blend mode, 100 %") << "<< /BM /Multiply >>" << 1.0 << false << 0u;
    QTest::newRow("page with a soft mask, 100 %") << "<< /SMask << /S /Luminosity >> >>" << 1.0 << false << 0u;
    QTest::newRow("page with an opaque state, 100 %")
        << "<< /ca 1 /CA 1 /BM /Normal /SMask /None >>" << 1.0 << true << 0u;
    QTest::newRow("cycle, plain page, 100 %") << QString() << 1.0 << true << 1u;
    QTest::newRow("cycle, page with its own opacity") << "<< /ca 0.5 >>" << 1.0 << false << 1u;
}

void TestPdfaOutput::pdfPageSource()
{
    QFETCH(QString, extGState);
    QFETCH(double, opacity);
    QFETCH(bool, accepted);
    QFETCH(uint32_t, mapping);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    QString sourceFile = m_plain;
    if (!extGState.isEmpty()) {
        sourceFile = path(tag + "-source.pdf");
        QPDF source;
        source.processFile(QFile::encodeName(m_plain).constData());
        QPDFObjectHandle page = source.getAllPages().front();
        QPDFObjectHandle resources = page.getKey("/Resources");
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        // The state is put into the page's resources while its content is left alone, so the
        // refusal has to come from looking at the resources.
        states.replaceKey("/G0", QPDFObjectHandle::parse(extGState.toStdString()));
        resources.replaceKey("/ExtGState", states);
        const QByteArray name = QFile::encodeName(sourceFile);
        QPDFWriter writer(source, name.constData());
        writer.write();
    }
    const QString file = claiming(tag + ".pdf", 1, false);
    QVERIFY(!file.isEmpty());
    const QByteArray before = bytesOf(file);
    ComPtr<PdfDocument> doc = openDocument(file);
    QVERIFY(doc);
    IPdfBackgroundSources *sources = nullptr;
    QCOMPARE(doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)), S_OK);
    ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
    BackgroundParams record;
    QCOMPARE(sources->attachPdfPage(&record, sourceFile, 1, mapping, nullptr), S_OK);
    record.opacity = float(opacity);
    const HRESULT added = doc->addBackground(&record, {}, nullptr);
    // Released before the result is judged, because a failing QCOMPARE returns from the function
    // at once.
    doc->releasePicture(&record);
    if (!accepted) {
        QCOMPARE(added, E_FAIL);
        // A refusal must be total: the reason is recorded, the document is not marked as modified,
        // and the file keeps its bytes.
        QCOMPARE(doc->changeFailure().reason, PdfDocument::ChangeFailure::NoTransparency);
        QVERIFY(!doc->isModified());
        QCOMPARE(bytesOf(file), before);
        return;
    }
    QCOMPARE(added, S_OK);
    QString error;
    const QString out = path(tag + "-out.pdf");
    QVERIFY2(doc->save(out, &error), qPrintable(error));
    QCOMPARE(transparencyIn(out), QStringList());
    // PDF/A-1 has neither optional content nor object streams.
    const QByteArray written = bytesOf(out);
    // The names are searched in the raw bytes. That works only without object streams, which would
    // hide dictionaries in compressed data, so their absence is part of the same check.
    QVERIFY(!written.contains("/ObjStm") && !written.contains("/OCProperties") && !written.contains("/OC "));
}

// Parts 0 and 2 only, since under a PDF/A-1 claim no optional content is written at all.
void TestPdfaOutput::configurationsNamed_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<bool>("optionalContent");
    QTest::newRow("no claim, optional content of its own") << 0 << true;
    QTest::newRow("no claim, none of its own") << 0 << false;
    QTest::newRow("PDF/A-2, optional content of its own") << 2 << true;
    QTest::newRow("PDF/A-2, none of its own") << 2 << false;
}

void TestPdfaOutput::configurationsNamed()
{
    QFETCH(int, part);
    QFETCH(bool, optionalContent);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    const QString file = claiming(tag + ".pdf", part, optionalContent);
    QVERIFY(!file.isEmpty());
    const QString added = path(tag + "-added.pdf");
    {
        ComPtr<PdfDocument> doc = openDocument(file);
        QVERIFY(doc);
        BackgroundParams record;
        record.opacity = 0.5f;
        QCOMPARE(doc->addBackground(&record, {}, nullptr), S_OK);
        QString error;
        QVERIFY2(doc->save(added, &error), qPrintable(error));
    }
    QCOMPARE(unnamedConfigurations(added), QStringList());
    // Taken off again, the document's own layer stays, its configurations named.
    const QString removed = path(tag + "-removed.pdf");
    {
        ComPtr<PdfDocument> doc = openDocument(added);
        QVERIFY(doc);
        std::vector<int32_t> pages;
        QVERIFY(doc->deleteBackground(nullptr, {}, pages, nullptr));
        QString error;
        QVERIFY2(doc->save(removed, &error), qPrintable(error));
    }
    // With a layer of its own the document keeps /OCProperties after the removal. Without one the
    // entry came with the background and has to go with it.
    if (optionalContent)
        QCOMPARE(unnamedConfigurations(removed), QStringList());
    else
        QCOMPARE(unnamedConfigurations(removed), QStringList{"no /OCProperties"});
}

QTEST_GUILESS_MAIN(TestPdfaOutput)
#include "tst_pdfaoutput.moc"
