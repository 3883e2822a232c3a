// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the user's path in the PDF core: open (read into memory, or
// read lazily from the file), find the background, remove it, add one, save elsewhere
// and open the saved file again. A refusal without a message, a found record outside
// the record's rules, a saved file that does not open or has other than the pages that
// were opened, a failed save that leaves a file behind, or an input file that changed
// are faults; so is a saved page whose content is other than it was before the add
// with only our background's streams put in (what the add touched beyond that it lost),
// a peak of memory beyond a bound per input byte, and anything a sanitizer reports.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfstreamreader.h"
#include "support/hostilefixtures.h"
#include "support/pdffixtures.h"
#include "support/recordrules.h"

#include "record/backgroundparams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <mutex>

namespace {

QString g_input, g_output;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each page's content streams, decoded; *known false for a page whose content cannot
// be read within the harness's bound (none at all for a page tree that cannot be
// walked), which the check then skips.
using PageStreams = QVector<QByteArray>;
constexpr size_t kOracleLimit = size_t(4) << 20;

QVector<PageStreams> contentsOf(QPDF &pdf, QVector<bool> *known)
{
    QVector<PageStreams> pages;
    known->clear();
    try {
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            PageStreams streams;
            bool read = true;
            for (QPDFObjectHandle stream : QPDFPageObjectHelper(page).getPageContents()) {
                try {
                    streams << PdfStreamReader::bytes(stream, kOracleLimit);
                } catch (const std::exception &) {
                    read = false;
                }
            }
            pages << streams;
            *known << read;
        }
    } catch (const std::exception &) {
        pages.clear();
        known->clear();
    }
    return pages;
}

bool isOurBackground(const QByteArray &stream)
{
    return stream.startsWith("/Artifact <</Subtype /Background");
}

// The saved page is the page before with streams of our background put in, in order.
bool onlyBackgroundAdded(const PageStreams &before, const PageStreams &saved)
{
    int next = 0;
    for (const QByteArray &stream : saved) {
        if (next < before.size() && stream == before[next])
            ++next;
        else if (!isOurBackground(stream))
            return false;
    }
    return next == before.size();
}

void checkContentKept(const QVector<PageStreams> &before, const QVector<bool> &known)
{
    if (before.isEmpty())
        return;
    QPDF saved;
    saved.setSuppressWarnings(true);
    QVector<bool> savedKnown;
    QVector<PageStreams> after;
    try {
        saved.processFile(QFile::encodeName(g_output).constData());
        after = contentsOf(saved, &savedKnown);
    } catch (const std::exception &) {
        return; // the reopen above reports a saved file that does not open
    }
    if (after.size() != before.size())
        return; // reported as a page count that differs
    for (int i = 0; i < before.size(); ++i) {
        if (known[i] && savedKnown[i] && !onlyBackgroundAdded(before[i], after[i]))
            FuzzSupport::fault(QStringLiteral("page %1 lost or changed content: %2 streams before, %3 saved")
                                   .arg(i + 1)
                                   .arg(before[i].size())
                                   .arg(after[i].size()));
    }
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
    // Hostile structure: a deep page tree (as deep as the input size allows), content
    // and a picture that inflate without end, and a background of ours whose stream
    // goes on after it.
    auto bytesSeed = [](const char *name, const QByteArray &bytes) { FuzzSupport::writeSeed(name, bytes); };
    bytesSeed("deep-tree.pdf", HostileFixtures::deepPageTree(800, true));
    bytesSeed("content-bomb.pdf", HostileFixtures::pageWithBombContent("0 0 1 rg 0 0 10 10 re f\n", qint64(1) << 30));
    bytesSeed("picture-bomb.pdf", HostileFixtures::pageWithBombPicture(64, 64, qint64(1) << 30));
    seed("long-background.pdf", [&](const QString &p) {
        const QString ours = scratch.filePath(QStringLiteral("ours.pdf"));
        QPDF pdf;
        pdf.processFile(QFile::encodeName(ours).constData());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            QPDFObjectHandle artifact = page.getKey("/Contents").getArrayItem(0);
            if (!artifact.isStream())
                return false;
            const std::shared_ptr<Buffer> data = artifact.getStreamData();
            const QByteArray start(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
            artifact.replaceStreamData(HostileFixtures::nestedFlateBomb(start, qint64(1) << 30).toStdString(),
                                       QPDFObjectHandle::parse("[/FlateDecode /FlateDecode]"),
                                       QPDFObjectHandle::newNull());
        }
        const QByteArray name = QFile::encodeName(p); // the writer keeps the pointer
        QPDFWriter writer(pdf, name.constData());
        writer.setCompressStreams(false);
        writer.write();
        return true;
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
    QVector<bool> known;
    QVector<PageStreams> before;
    {
        std::lock_guard lock(doc->mutex());
        before = contentsOf(doc->qpdf(), &known);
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
    checkContentKept(before, known);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
    // A picture found in a damaged file is bounded like any other; keep it small here.
    BackgroundPicture::setMaxPixelBytes(int64_t(16) * 1024 * 1024);
    // So is the content a page may decode to, so that what an input may cost stays near
    // its size, and a bound per input byte can tell a fault.
    PdfStreamReader::setContentLimit(size_t(16) << 20);
    const QDir scratch(FuzzSupport::scratchFolder());
    g_input = scratch.filePath(QStringLiteral("input.pdf"));
    g_output = scratch.filePath(QStringLiteral("output.pdf"));
    if (FuzzSupport::wantsSeeds())
        writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Within the bounds set above an input takes a few copies of 16 MiB at most.
    static FuzzSupport::MemoryBound bound(qint64(160) << 20, 2048);
    bound.begin();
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
    bound.end(size);
    return 0;
}
