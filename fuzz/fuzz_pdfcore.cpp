// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the user's path in the PDF core: open (read into memory, or
// read lazily from the file), find the background, remove it, add one, save elsewhere
// and open the saved file again. A refusal without a message, a found record outside
// the record's rules, a saved file that does not open or has other than the pages that
// were opened, a failed save that leaves a file behind, or an input file that changed
// are faults; so is anything a sanitizer reports.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/recordrules.h"

#include "record/backgroundparams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVector>

#include <functional>

namespace {

QString g_input, g_output;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSeeds()
{
    const QDir scratch(FuzzSupport::scratchFolder());
    auto seed = [&](const char *name, const std::function<bool(const QString &)> &make) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        if (!make(path))
            FuzzSupport::fault(QStringLiteral("cannot make the seed %1").arg(QLatin1String(name)));
        FuzzSupport::writeSeed(name, readAll(path));
    };
    seed("simple.pdf", [](const QString &p) { return PdfFixtures::writeSimple(p, 2); });
    seed("shared.pdf", [](const QString &p) { return PdfFixtures::writeSharedContent(p, 2); });
    seed("rotated.pdf", [](const QString &p) {
        PdfFixtures::PageLayout a, b;
        a.rotate = 90;
        a.cropBox = QRectF(20, 20, 500, 700);
        b.content = "q 1 0 0 RG /Artifact BDC 0 0 m 100 100 l S";
        return PdfFixtures::writePages(p, {a, b});
    });
    seed("foreign.pdf", [](const QString &p) {
        return PdfFixtures::writeForeignColorBackground(
            p, 2, 1, 0, 0, 0.5,
            "<BackgroundSettings version=\"8.0\"><Opacity value=\"0.5\"/><Color r=\"1.0\" g=\"0.0\" b=\"0.0\"/>"
            "<PageRange start=\"-1\" end=\"-1\" even=\"1\" odd=\"1\"/></BackgroundSettings>");
    });
    seed("ours.pdf", [&](const QString &p) {
        const QString plain = scratch.filePath(QStringLiteral("plain.pdf"));
        if (!PdfFixtures::writeSimple(plain, 2))
            return false;
        QString error;
        ComPtr<PdfDocument> doc = PdfDocument::openInMemory(plain, QString(), &error, nullptr);
        BackgroundParams record;
        record.red = 0.2f;
        record.pageRangeText = KWideString(QStringLiteral("1,2"));
        return doc && doc->addBackground(&record, {0, 1}, nullptr) == S_OK && doc->save(p, &error);
    });
    seed("broken-xref.pdf", [&](const QString &p) {
        const QString plain = scratch.filePath(QStringLiteral("plain.pdf"));
        return PdfFixtures::writeSimple(plain, 1) && PdfFixtures::writeBrokenXref(plain, p);
    });
    seed("encrypted.pdf", [&](const QString &p) {
        const QString plain = scratch.filePath(QStringLiteral("plain.pdf"));
        return PdfFixtures::writeSimple(plain, 1) && PdfFixtures::writeEncrypted(plain, p, QString(), "owner", false);
    });
}

void exercise(PdfDocument *doc)
{
    const int32_t pages = doc->pageCount();
    BackgroundParams found;
    if (doc->hasBackground(&found, nullptr)) {
        const QString broken = RecordRules::brokenField(found);
        if (!broken.isEmpty())
            FuzzSupport::fault(QStringLiteral("a found background has %1 out of range").arg(broken));
    }
    doc->releasePicture(&found);

    std::vector<int32_t> changed;
    doc->deleteBackground(nullptr, {}, changed, nullptr);
    for (int32_t page : changed) {
        if (page < 0 || page >= pages)
            FuzzSupport::fault(QStringLiteral("removal reports page %1 of %2").arg(page).arg(pages));
    }
    BackgroundParams colour;
    colour.red = 0.5f;
    colour.opacity = 0.5f;
    const HRESULT added = doc->addBackground(&colour, {}, nullptr);
    if (added == S_OK && !doc->modifyAllowed())
        FuzzSupport::fault(QStringLiteral("a background was added to a file that forbids changes"));

    QFile::remove(g_output);
    QString error;
    if (!doc->save(g_output, &error)) {
        if (error.isEmpty())
            FuzzSupport::fault(QStringLiteral("a save failed without a message"));
        if (QFile::exists(g_output))
            FuzzSupport::fault(QStringLiteral("a failed save left a file behind"));
        return;
    }
    ComPtr<PdfDocument> saved = PdfDocument::openInMemory(g_output, QString(), &error, nullptr);
    if (!saved)
        FuzzSupport::fault(QStringLiteral("the saved file does not open: %1").arg(error));
    if (saved->pageCount() != pages)
        FuzzSupport::fault(QStringLiteral("the saved file has %1 pages, not %2").arg(saved->pageCount()).arg(pages));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
    // A picture found in a damaged file is bounded like any other; keep it small here.
    BackgroundPicture::setMaxPixelBytes(int64_t(16) * 1024 * 1024);
    const QDir scratch(FuzzSupport::scratchFolder());
    g_input = scratch.filePath(QStringLiteral("input.pdf"));
    g_output = scratch.filePath(QStringLiteral("output.pdf"));
    if (FuzzSupport::wantsSeeds())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    {
        QFile file(g_input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            FuzzSupport::fault(QStringLiteral("cannot write the input file"));
    }
    QString error;
    QStringList warnings;
    // Both ways the editor opens a file: the bytes in memory, or read from the file as needed.
    const bool lazily = size % 2 == 1;
    ComPtr<PdfDocument> doc = lazily ? PdfDocument::open(g_input, QString(), &error, &warnings)
                                     : PdfDocument::openInMemory(g_input, QString(), &error, &warnings);
    if (!doc) {
        if (error.isEmpty())
            FuzzSupport::fault(QStringLiteral("a refused file got no message"));
    } else {
        exercise(doc.get());
        doc.reset();
    }
    if (readAll(g_input) != bytes)
        FuzzSupport::fault(QStringLiteral("the input file changed"));
    return 0;
}
