// SPDX-License-Identifier: GPL-3.0-or-later
// Picture bytes as the user's file would give them, two ways. Decoded here (upright, as
// its EXIF says), bounded by the core's pixel limit, attached as pixels, painted as a page
// background and found again: a picture the core takes but cannot give back pixel for
// pixel, or a bound applied differently before and after decoding, is a fault. And handed
// to the core as the file's bytes: a picture it takes must paint, be found again at the
// size it reported, and a JPEG must be in the document byte for byte.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "interfaces/ipdfbackgroundsources.h"
#include "pdfcore/pdfdocument.h"
#include "support/picturefixtures.h"
#include "support/pdffixtures.h"

#include "record/backgroundparams.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

namespace {

// A fresh document for every input: qpdf keeps every object it ever made until the
// document goes, and a document kept across inputs would make each input look like a
// leak to the fuzzer.
QString g_fixture;
PdfDocument *g_document = nullptr; // borrowed: the current input's

bool fits(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4 <= BackgroundPicture::maxPixelBytes();
}

// Fully transparent pixels carry no colour a reader could see.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] != rb[x] && !(qAlpha(ra[x]) == 0 && qAlpha(rb[x]) == 0))
                return false;
        }
    }
    return true;
}

// The stream data of the first DCTDecode image in the document, as stored.
QByteArray storedJpeg(PdfDocument *doc)
{
    std::unique_lock lock(doc->mutex());
    for (QPDFObjectHandle &object : doc->qpdf().getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode"))
            continue;
        std::shared_ptr<Buffer> raw = object.getRawStreamData();
        return QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), int(raw->getSize()));
    }
    return QByteArray();
}

// The file's bytes handed to the core as they are.
void attachFile(const QByteArray &bytes)
{
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(g_fixture, QString(), nullptr, nullptr);
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK || !sources)
        FuzzSupport::fault(QStringLiteral("the document does not take picture files"));
    ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);
    BackgroundParams record;
    int32_t width = 0, height = 0;
    const HRESULT attached = sources->attachPictureFile(&record, bytes, &width, &height);
    if (attached != S_OK) {
        if (record.imageData || (attached != E_INVALIDARG && attached != E_OUTOFMEMORY))
            FuzzSupport::fault(QStringLiteral("a refused picture file left 0x%1").arg(uint(attached), 0, 16));
        return;
    }
    if (width <= 0 || height <= 0)
        FuzzSupport::fault(QStringLiteral("a picture file was taken at %1 x %2").arg(width).arg(height));
    record.sourceType = SourceTypePicture;
    if (doc->addBackground(&record, {}, nullptr) != S_OK || doc->renderSnapshot().isEmpty())
        FuzzSupport::fault(QStringLiteral("a taken picture file could not be painted"));
    const QByteArray jpeg = storedJpeg(doc.get());
    if (!jpeg.isEmpty() && jpeg != bytes)
        FuzzSupport::fault(QStringLiteral("a JPEG was not stored as it was given"));
    BackgroundParams found;
    const BackgroundPicture *back =
        doc->hasBackground(&found, nullptr) ? BackgroundPicture::fromHandle(found.imageData) : nullptr;
    if (!back || back->size() != QSize(width, height))
        FuzzSupport::fault(QStringLiteral("a %1 x %2 picture file was not found again").arg(width).arg(height));
    doc->releasePicture(&found);
    doc->releasePicture(&record);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QGuiApplication app(*argc, *argv);
    BackgroundPicture::setMaxPixelBytes(int64_t(4) * 1024 * 1024);
    const QString path = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("page.pdf"));
    QString error;
    g_fixture = path;
    if (!PdfFixtures::writeSimple(path, 1) || !PdfDocument::openInMemory(path, QString(), &error, nullptr))
        FuzzSupport::fault(QStringLiteral("cannot make the page fixture: %1").arg(error));
    const QList<PictureFixtures::Picture> seeds = PictureFixtures::all(QSize(6, 4));
    for (const PictureFixtures::Picture &seed : seeds)
        FuzzSupport::writeSeed(qPrintable(seed.name), seed.bytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzSupport::bytesOf(data, size);
    attachFile(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize announced = reader.size();
    if (announced.isValid() && !fits(announced))
        return 0; // refused before decoding, as the user's path does
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return 0;
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(g_fixture, QString(), nullptr, nullptr);
    g_document = doc.get();
    BackgroundParams record;
    const HRESULT attached = g_document->attachPicture(&record, argb.width(), argb.height(), argb.constBits());
    if ((attached == S_OK) != fits(argb.size()))
        FuzzSupport::fault(QStringLiteral("a %1 x %2 picture was %3 by the core")
                               .arg(argb.width())
                               .arg(argb.height())
                               .arg(attached == S_OK ? "taken" : "refused"));
    if (attached != S_OK)
        return 0;
    record.sourceType = SourceTypePicture;
    record.opacity = 0.7f;
    if (g_document->addBackground(&record, {}, nullptr) != S_OK)
        FuzzSupport::fault(QStringLiteral("a %1 x %2 picture could not be added").arg(argb.width()).arg(argb.height()));
    BackgroundParams found;
    if (!g_document->hasBackground(&found, nullptr))
        FuzzSupport::fault(QStringLiteral("an added picture background is not found"));
    const BackgroundPicture *back = BackgroundPicture::fromHandle(found.imageData);
    if (!back || back->image().size() != argb.size() || !samePixels(back->image(), argb))
        FuzzSupport::fault(
            QStringLiteral("a %1 x %2 picture did not come back pixel for pixel").arg(argb.width()).arg(argb.height()));
    g_document->releasePicture(&found);
    g_document->releasePicture(&record);
    std::vector<int32_t> changed;
    if (!g_document->deleteBackground(nullptr, {}, changed, nullptr))
        FuzzSupport::fault(QStringLiteral("an added picture background cannot be removed"));
    return 0;
}
