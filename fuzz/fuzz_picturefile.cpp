// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file's own bytes handed to the core (attachPictureFile), which embeds a JPEG
// or a plain PNG as it is: headers that lie about the size, data cut short, a SOF of
// 65535 x 65535, IDAT chunks longer than the file, palettes shorter than their indices.
// A picture the core takes must be painted, found again at the size it reported, kept
// through a write and removed again; one it refuses must leave the record as it was.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/jpegheader.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/picturefixtures.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundparams.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace {

QString g_fixture;

QByteArray chunk(const char *type, const QByteArray &body, quint32 length)
{
    QByteArray out(4, '\0');
    qToBigEndian(length, out.data());
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))), crc.data());
    return out + crc;
}

QByteArray chunk(const char *type, const QByteArray &body)
{
    return chunk(type, body, quint32(body.size()));
}

QByteArray ihdr(quint32 width, quint32 height, char depth, char colourType)
{
    QByteArray body(13, '\0');
    qToBigEndian(width, body.data());
    qToBigEndian(height, body.data() + 4);
    body[8] = depth;
    body[9] = colourType;
    return chunk("IHDR", body);
}

// Rows of 8-bit palette indices 0..255, each row with filter byte 0.
QByteArray indexRows(int width, int height)
{
    QByteArray raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x)
            raw += char((x * 37 + y * 11) & 0xff);
    }
    return qCompress(raw).mid(4); // Qt's length prefix off: a zlib stream
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A valid JPEG with its SOF's height and width replaced.
QByteArray jpegWithSize(QByteArray jpeg, quint16 width, quint16 height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xff && marker >= 0xc0 && marker <= 0xc2) {
            qToBigEndian(height, jpeg.data() + i + 5);
            qToBigEndian(width, jpeg.data() + i + 7);
            break;
        }
    }
    return jpeg;
}

void writeSeeds()
{
    const QImage halves = PictureFixtures::halves(QSize(12, 8));
    const QByteArray jpeg = PictureFixtures::encoded(halves, "JPEG", 90);
    const QByteArray png = PictureFixtures::encoded(halves, "PNG");
    for (const PictureFixtures::Picture &seed : PictureFixtures::all(QSize(6, 4)))
        FuzzSupport::writeSeed(qPrintable(QStringLiteral("kind-") + seed.name), seed.bytes);
    FuzzSupport::writeSeed("jpeg-sof-65535.jpg", jpegWithSize(jpeg, 65535, 65535));
    FuzzSupport::writeSeed("jpeg-sof-lies-small.jpg", jpegWithSize(jpeg, 1, 1));
    FuzzSupport::writeSeed("jpeg-sof-zero.jpg", jpegWithSize(jpeg, 0, 8));
    FuzzSupport::writeSeed("jpeg-truncated.jpg", jpeg.left(jpeg.size() / 2));
    FuzzSupport::writeSeed("png-truncated.png", png.left(png.size() / 2));
    const QByteArray idat = indexRows(16, 16);
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(1, char(i)) + char(255 - i) + char(i / 2);
    const QByteArray end = chunk("IEND", QByteArray());
    FuzzSupport::writeSeed("png-palette.png",
                           kPngSignature + ihdr(16, 16, 8, 3) + chunk("PLTE", palette) + chunk("IDAT", idat) + end);
    FuzzSupport::writeSeed("png-short-palette.png", kPngSignature + ihdr(16, 16, 8, 3)
                                                        + chunk("PLTE", palette.left(2 * 3)) + chunk("IDAT", idat)
                                                        + end);
    FuzzSupport::writeSeed("png-idat-overflows.png", kPngSignature + ihdr(16, 16, 8, 3) + chunk("PLTE", palette)
                                                         + chunk("IDAT", idat, 0x7ffffff0u) + end);
    FuzzSupport::writeSeed("png-two-idat-overflow.png",
                           kPngSignature + ihdr(16, 16, 8, 3) + chunk("PLTE", palette)
                               + chunk("IDAT", idat.left(idat.size() / 2))
                               + chunk("IDAT", idat.mid(idat.size() / 2), quint32(idat.size())) + end);
    FuzzSupport::writeSeed("png-ihdr-65535.png", kPngSignature + ihdr(65535, 65535, 8, 3) + chunk("PLTE", palette)
                                                     + chunk("IDAT", idat) + end);
    FuzzSupport::writeSeed("png-rgb-lies.png", kPngSignature + ihdr(4, 40, 8, 2) + chunk("IDAT", idat) + end);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QGuiApplication app(*argc, *argv);
    BackgroundPicture::setMaxPixelBytes(int64_t(4) * 1024 * 1024);
    g_fixture = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("page.pdf"));
    if (!PdfFixtures::writeSimple(g_fixture, 1))
        FuzzSupport::fault(QStringLiteral("cannot make the page fixture"));
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    // A fresh document for every input: qpdf keeps every object it made until it goes.
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(g_fixture, QString(), nullptr, nullptr);
    if (!doc)
        FuzzSupport::fault(QStringLiteral("the page fixture does not open"));
    IPdfBackgroundSources *sources = nullptr;
    if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK || !sources)
        FuzzSupport::fault(QStringLiteral("the document takes no picture files"));
    ComPtr<IPdfBackgroundSources> held = ComPtr<IPdfBackgroundSources>::adopt(sources);

    BackgroundParams record;
    int32_t width = -1;
    int32_t height = -1;
    const HRESULT attached = sources->attachPictureFile(&record, bytes, &width, &height);
    if (attached != S_OK) {
        if (attached != E_INVALIDARG && attached != E_OUTOFMEMORY)
            FuzzSupport::fault(QStringLiteral("attachPictureFile answered 0x%1").arg(uint32_t(attached), 0, 16));
        if (record.imageData)
            FuzzSupport::fault(QStringLiteral("a refused picture file left a picture in the record"));
        return 0;
    }
    // A JPEG kept as its bytes is only ever decoded at an eighth of each side (a
    // preview's), so only that counts against the bound; anything else is decoded whole.
    JpegHeader jpeg;
    const bool keptAsJpeg = JpegHeader::read(bytes, &jpeg);
    const int64_t heldWidth = keptAsJpeg ? (int64_t(width) + 7) / 8 : width;
    const int64_t heldHeight = keptAsJpeg ? (int64_t(height) + 7) / 8 : height;
    if (width <= 0 || height <= 0 || heldWidth * heldHeight * 4 > BackgroundPicture::maxPixelBytes())
        FuzzSupport::fault(QStringLiteral("a picture file was taken at %1 x %2").arg(width).arg(height));
    record.sourceType = SourceTypePicture;
    record.opacity = 0.5f;
    if (doc->addBackground(&record, {}, nullptr) != S_OK)
        FuzzSupport::fault(QStringLiteral("a %1 x %2 picture file could not be added").arg(width).arg(height));
    BackgroundParams found;
    if (!doc->hasBackground(&found, nullptr) || found.sourceType != SourceTypePicture)
        FuzzSupport::fault(QStringLiteral("an added picture file is not found"));
    const BackgroundPicture *back = BackgroundPicture::fromHandle(found.imageData);
    // Its pixels decode for display whenever they fit the bound; beyond it the core
    // decodes no JPEG whole, and the picture is known by its size.
    const bool displayable = int64_t(width) * height * 4 <= BackgroundPicture::maxPixelBytes();
    const QSize backSize = !back ? QSize(-1, -1) : displayable ? back->image().size() : back->size();
    if (backSize != QSize(width, height))
        FuzzSupport::fault(QStringLiteral("a %1 x %2 picture file came back at %3 x %4")
                               .arg(width)
                               .arg(height)
                               .arg(backSize.width())
                               .arg(backSize.height()));
    doc->releasePicture(&found);
    doc->releasePicture(&record);
    QString error;
    if (doc->renderSnapshot(&error).isEmpty())
        FuzzSupport::fault(QStringLiteral("a document with a picture file cannot be written: %1").arg(error));
    std::vector<int32_t> changed;
    if (!doc->deleteBackground(nullptr, {}, changed, nullptr))
        FuzzSupport::fault(QStringLiteral("an added picture file cannot be removed"));
    return 0;
}
