// SPDX-License-Identifier: GPL-3.0-or-later
// The DocSettings XML another tool may have left in a file: read, written back, read
// again, kept in our own page-piece entry, and used for a real background on a page.
// An input that starts with "<<" is read as our own page-piece entry instead. A reader
// that changes a record it refused, a read record outside the record's rules, settings
// that do not settle after one round trip, or a background from read settings that
// cannot be found and removed again are faults.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/backgroundsettingscodec.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/recordrules.h"

#include "record/backgroundparams.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

QString fieldsOf(const BackgroundParams &r)
{
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return QString::number(u, 16);
    };
    return QStringList{QString::number(r.sourceType),
                       r.auxText.toQString(),
                       bits(r.scale),
                       QString::number(r.rotation),
                       QString::number(r.auxWord1),
                       bits(r.opacity),
                       QString::number(r.auxWord2),
                       bits(r.red),
                       bits(r.blue),
                       bits(r.green),
                       QString::number(r.verticalAlign),
                       QString::number(r.horizontalAlign),
                       bits(r.verticalOffset),
                       bits(r.horizontalOffset),
                       QString::number(r.offsetUnit),
                       QString::number(r.auxFlag1),
                       QString::number(r.auxFlag2),
                       QString::number(r.pageIndex1),
                       QString::number(r.pageIndex2),
                       QString::number(r.evenPages),
                       QString::number(r.oddPages),
                       r.pageRangeText.toQString()}
        .join(QLatin1Char('|'));
}

bool close(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= 1e-9 + 1e-6 * std::fabs(double(a));
}

// Our own entry keeps every value the XML can give, to the precision of its reals.
void compareStored(const BackgroundParams &a, const BackgroundParams &b, const char *where)
{
    const bool same = a.sourceType == b.sourceType && a.auxText.toQString() == b.auxText.toQString()
                      && close(a.scale, b.scale) && a.rotation == b.rotation && a.auxWord1 == b.auxWord1
                      && close(a.opacity, b.opacity) && a.auxWord2 == b.auxWord2 && close(a.red, b.red)
                      && close(a.green, b.green) && close(a.blue, b.blue) && a.verticalAlign == b.verticalAlign
                      && a.horizontalAlign == b.horizontalAlign && close(a.verticalOffset, b.verticalOffset)
                      && close(a.horizontalOffset, b.horizontalOffset) && a.offsetUnit == b.offsetUnit
                      && a.auxFlag1 == b.auxFlag1 && a.auxFlag2 == b.auxFlag2 && a.pageIndex1 == b.pageIndex1
                      && a.pageIndex2 == b.pageIndex2 && a.evenPages == b.evenPages && a.oddPages == b.oddPages;
    if (!same)
        FuzzSupport::fault(QStringLiteral("%1: %2 became %3").arg(QLatin1String(where), fieldsOf(a), fieldsOf(b)));
}

void sentinel(BackgroundParams *r)
{
    r->sourceType = 7;
    r->auxText = KWideString(QStringLiteral("untouched"));
    r->scale = 0.125f;
    r->rotation = 77;
    r->opacity = 0.25f;
    r->offsetUnit = 4;
    r->pageIndex1 = 5;
    r->pageRangeText = KWideString(QStringLiteral("2-3"));
}

// A fresh document for every input: qpdf keeps every object it ever made until the
// document goes, and a document kept across inputs would make each input look like a
// leak to the fuzzer.
QString g_fixture;
PdfDocument *g_document = nullptr; // borrowed: the current input's
QString g_pristine;

std::string streamBytes(QPDFObjectHandle stream)
{
    if (!stream.isStream())
        return std::string();
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

// What a reader sees of the pages: their content bytes and resources.
QString pageState()
{
    std::unique_lock lock(g_document->mutex());
    std::string out;
    for (QPDFObjectHandle page : g_document->qpdf().getAllPages()) {
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (contents.isArray()) {
            for (QPDFObjectHandle stream : contents.aitems())
                out += streamBytes(stream);
        } else {
            out += streamBytes(contents);
        }
        out += page.getKey("/Resources").unparseResolved();
    }
    return QString::fromStdString(out + g_document->qpdf().getRoot().getKey("/OCProperties").unparseResolved());
}

const char *const kSeeds[] = {
    "<BackgroundSettings version=\"8.0\"><Scale value=\"-1.0\"/><Rotation value=\"0\"/><Opacity value=\"1.0\"/>"
    "<Location ontop=\"0\"/><Color r=\"1.0\" g=\"0.0\" b=\"0.0\"/><Alignment vertalign=\"1\" horizalign=\"1\" "
    "vertvalue=\"0.0\" horizvalue=\"0.0\" unit=\"0\" textalign=\"0\"/><Appearance onprint=\"1\" onscreen=\"1\"/>"
    "<PageRange start=\"-1\" end=\"-1\" even=\"1\" odd=\"1\"/></BackgroundSettings>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BackgroundSettings version=\"8.0\"><SourceFile type=\"\" "
    "name=\"C:\\pictures\\paper.png\"/><Scale value=\"0.5\"/><Rotation value=\"45\"/><Opacity value=\"0.3\"/>"
    "<Alignment vertalign=\"0\" horizalign=\"2\" vertvalue=\"-0.02\" horizvalue=\"0.1\" unit=\"10\" textalign=\"0\"/>"
    "<PageRange start=\"2\" end=\"5\" even=\"0\" odd=\"1\"/></BackgroundSettings>",
    "<BackgroundSettings><Rotation value=\"1.0\"/><Color r=\"0.2\" g=\"0.4\" b=\"0.6\"/></BackgroundSettings>",
};

void checkRules(const BackgroundParams &r, const char *reader)
{
    const QString broken = RecordRules::brokenField(r);
    if (!broken.isEmpty())
        FuzzSupport::fault(
            QStringLiteral("%1 read %2 out of range: %3").arg(QLatin1String(reader), broken, fieldsOf(r)));
}

// Our own page-piece entry as text: a record read from it keeps to the rules, and a
// refused one is left as it was.
void readEntry(const QByteArray &text)
{
    QPDFObjectHandle dict;
    try {
        dict = QPDFObjectHandle::parse(text.toStdString(), "fuzz input");
    } catch (const std::exception &) {
        return;
    }
    BackgroundParams read;
    sentinel(&read);
    const QString before = fieldsOf(read);
    if (!BackgroundSettingsCodec::fromPrivateDictionary(dict, &read)) {
        if (fieldsOf(read) != before)
            FuzzSupport::fault(QStringLiteral("a refused entry changed the record: %1").arg(fieldsOf(read)));
        return;
    }
    checkRules(read, "our own entry");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
    int n = 0;
    for (const char *seed : kSeeds)
        FuzzSupport::writeSeed(qPrintable(QStringLiteral("settings-%1.xml").arg(++n)), QByteArray(seed));
    BackgroundParams entry;
    entry.pageRangeText = KWideString(QStringLiteral("1,3-4"));
    FuzzSupport::writeSeed("entry-1.txt",
                           QByteArray::fromStdString(BackgroundSettingsCodec::toPrivateDictionary(entry).unparse()));
    const QString path = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("two-pages.pdf"));
    QString error;
    g_fixture = path;
    if (!PdfFixtures::writeSimple(path, 2) || !PdfDocument::openInMemory(path, QString(), &error, nullptr))
        FuzzSupport::fault(QStringLiteral("cannot make the page fixture: %1").arg(error));
    {
        ComPtr<PdfDocument> doc = PdfDocument::openInMemory(path, QString(), &error, nullptr);
        g_document = doc.get();
        g_pristine = pageState();
        g_document = nullptr;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = FuzzSupport::bytesOf(data, size);
    if (xml.startsWith("<<")) {
        readEntry(xml);
        return 0;
    }
    BackgroundParams read;
    sentinel(&read);
    const QString before = fieldsOf(read);
    bool picture = false;
    if (!BackgroundSettingsCodec::fromXml(xml, &read, &picture)) {
        if (fieldsOf(read) != before)
            FuzzSupport::fault(QStringLiteral("a refused text changed the record: %1").arg(fieldsOf(read)));
        return 0;
    }
    if (picture != (read.sourceType == SourceTypePicture))
        FuzzSupport::fault(QStringLiteral("picture flag and source type disagree"));
    checkRules(read, "the settings XML");

    // Written and read back, the settings settle after one pass.
    const QByteArray first = BackgroundSettingsCodec::toXml(read);
    BackgroundParams again, third;
    if (!BackgroundSettingsCodec::fromXml(first, &again))
        FuzzSupport::fault(QStringLiteral("our own XML is refused: %1").arg(QString::fromUtf8(first)));
    const QByteArray second = BackgroundSettingsCodec::toXml(again);
    BackgroundSettingsCodec::fromXml(second, &third);
    if (BackgroundSettingsCodec::toXml(third) != second)
        FuzzSupport::fault(
            QStringLiteral("settings do not settle: %1 then %2")
                .arg(QString::fromUtf8(second), QString::fromUtf8(BackgroundSettingsCodec::toXml(third))));

    BackgroundParams stored;
    if (!BackgroundSettingsCodec::fromPrivateDictionary(BackgroundSettingsCodec::toPrivateDictionary(read), &stored))
        FuzzSupport::fault(QStringLiteral("our own entry is refused: %1").arg(fieldsOf(read)));
    compareStored(read, stored, "our own entry");

    // As a colour background on the pages it selects: found again, then removed without a trace.
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(g_fixture, QString(), nullptr, nullptr);
    g_document = doc.get();
    read.sourceType = SourceTypeColour;
    read.auxText.clear();
    const HRESULT added = g_document->addBackground(&read, {}, nullptr);
    if (added == S_OK) {
        BackgroundParams found;
        if (!g_document->hasBackground(&found, nullptr))
            FuzzSupport::fault(QStringLiteral("an added background is not found: %1").arg(fieldsOf(read)));
        compareStored(read, found, "found again");
        BackgroundPicture::destroy(found.imageData);
        std::vector<int32_t> changed;
        if (!g_document->deleteBackground(nullptr, {}, changed, nullptr))
            FuzzSupport::fault(QStringLiteral("an added background cannot be removed"));
    } else if (added != S_FALSE && added != E_INVALIDARG) {
        FuzzSupport::fault(
            QStringLiteral("adding failed with 0x%1 for %2").arg(uint32_t(added), 0, 16).arg(fieldsOf(read)));
    }
    if (pageState() != g_pristine)
        FuzzSupport::fault(QStringLiteral("the pages changed after add and remove: %1").arg(fieldsOf(read)));
    return 0;
}
