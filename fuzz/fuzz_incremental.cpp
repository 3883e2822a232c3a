// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the incremental save: open (in memory, or read lazily), add a
// background as an update appended to a copy, then remove it with an update appended in
// place (when the pages' own content can be read). A refusal without a message, a failed
// save that leaves a file or changes one, a result that does not start with the bytes it
// follows, does not open, has other pages or does not find (or still finds) the
// background, or a background added to a certified file are faults; so is anything a
// sanitizer reports.
#include "fuzzsupport.h"

#include "pdfcore/backgroundpicture.h"
#include "pdfcore/incrementalupdatewriter.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"

#include "record/backgroundparams.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

QString g_input, g_output;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool appendedOnce(const QString &in, const QString &out)
{
    ComPtr<PdfDocument> doc = PdfDocument::openInMemory(in, QString(), nullptr, nullptr);
    BackgroundParams record;
    record.green = 0.5f;
    if (!doc)
        return false;
    doc->setIncremental(true);
    QString error;
    return doc->addBackground(&record, {}, nullptr) == S_OK && doc->save(out, &error);
}

void writeSeeds()
{
    const QDir scratch(FuzzSupport::scratchFolder());
    const QString plain = scratch.filePath(QStringLiteral("plain.pdf"));
    if (!PdfFixtures::writeSimple(plain, 2))
        FuzzSupport::fault(QStringLiteral("cannot make the plain seed"));
    auto seed = [&](const char *name, const std::function<bool(const QString &)> &make) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        if (!make(path))
            FuzzSupport::fault(QStringLiteral("cannot make the seed %1").arg(QLatin1String(name)));
        FuzzSupport::writeSeed(name, readAll(path));
    };
    seed("table.pdf", [&](const QString &p) { return QFile::remove(p), QFile::copy(plain, p); });
    seed("xref-stream.pdf", [&](const QString &p) { return PdfFixtures::writeWithObjectStreams(plain, p); });
    seed("appended-table.pdf", [&](const QString &p) { return appendedOnce(plain, p); });
    seed("appended-stream.pdf", [&](const QString &p) {
        const QString streams = scratch.filePath(QStringLiteral("streams.pdf"));
        return PdfFixtures::writeWithObjectStreams(plain, streams) && appendedOnce(streams, p);
    });
    seed("certified.pdf", [](const QString &p) { return PdfFixtures::writeCertified(p); });
    seed("append-only.pdf", [](const QString &p) { return PdfFixtures::writeWithSigFlags(p, 3); });
}

// The writer's own reading of a file's end, on the raw bytes.
void readEnd(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    IncrementalUpdateWriter::Base base;
    QString why;
    if (IncrementalUpdateWriter::readBase(&buffer, &base, &why)) {
        if (base.startXref <= 0 || base.startXref >= base.length || base.length != bytes.size())
            FuzzSupport::fault(
                QStringLiteral("the end names section %1 of %2 bytes").arg(base.startXref).arg(bytes.size()));
    } else if (why.isEmpty()) {
        FuzzSupport::fault(QStringLiteral("an end refused without a reason"));
    }
}

// Saves `doc` to `target` as an update after `before`; false when it refused (rightly).
bool saveAfter(PdfDocument *doc, const QString &target, const QByteArray &before, bool targetExisted)
{
    QString error;
    const QByteArray targetBefore = readAll(target);
    if (!doc->save(target, &error)) {
        if (error.isEmpty())
            FuzzSupport::fault(QStringLiteral("an incremental save failed without a message"));
        if (targetExisted ? readAll(target) != targetBefore : QFile::exists(target))
            FuzzSupport::fault(QStringLiteral("a failed incremental save touched its target"));
        return false;
    }
    const QByteArray after = readAll(target);
    if (after.size() <= before.size() || !after.startsWith(before))
        FuzzSupport::fault(QStringLiteral("the update does not follow the bytes it was made for"));
    return true;
}

void exercise(PdfDocument *doc, const QByteArray &bytes)
{
    const int32_t pages = doc->pageCount();
    doc->setIncremental(true);
    BackgroundParams colour;
    colour.red = 0.5f;
    const HRESULT added = doc->addBackground(&colour, {}, nullptr);
    if (added == S_OK && doc->isCertified())
        FuzzSupport::fault(QStringLiteral("a background was added to a certified file"));
    if (added != S_OK)
        return;
    QFile::remove(g_output);
    if (!saveAfter(doc, g_output, bytes, false))
        return;

    QString error;
    ComPtr<PdfDocument> saved = PdfDocument::open(g_output, QString(), &error, nullptr);
    if (!saved)
        FuzzSupport::fault(QStringLiteral("the updated file does not open: %1").arg(error));
    if (saved->pageCount() != pages)
        FuzzSupport::fault(QStringLiteral("the updated file has %1 pages, not %2").arg(saved->pageCount()).arg(pages));
    BackgroundParams found;
    if (!saved->hasBackground(&found, nullptr))
        FuzzSupport::fault(QStringLiteral("the updated file has no background"));
    saved->releasePicture(&found);

    saved->setIncremental(true);
    std::vector<int32_t> changed;
    // A page whose own content cannot be read refuses the removal (it cannot be told
    // apart from the background's); the add, which only puts a stream before it, went.
    if (!saved->deleteBackground(nullptr, {}, changed, nullptr))
        return;
    const QByteArray withBackground = readAll(g_output);
    if (!saveAfter(saved.get(), g_output, withBackground, true))
        return;
    saved.reset();
    ComPtr<PdfDocument> removed = PdfDocument::openInMemory(g_output, QString(), &error, nullptr);
    if (!removed)
        FuzzSupport::fault(QStringLiteral("the file with its background removed does not open: %1").arg(error));
    if (removed->hasBackground(&found, nullptr))
        FuzzSupport::fault(QStringLiteral("the removed background is still found"));
    removed->releasePicture(&found);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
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
    readEnd(bytes);
    {
        QFile file(g_input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            FuzzSupport::fault(QStringLiteral("cannot write the input file"));
    }
    QString error;
    const bool lazily = size % 2 == 1;
    ComPtr<PdfDocument> doc = lazily ? PdfDocument::open(g_input, QString(), &error, nullptr)
                                     : PdfDocument::openInMemory(g_input, QString(), &error, nullptr);
    if (!doc) {
        if (error.isEmpty())
            FuzzSupport::fault(QStringLiteral("a refused file got no message"));
    } else {
        exercise(doc.get(), bytes);
        doc.reset();
    }
    if (readAll(g_input) != bytes)
        FuzzSupport::fault(QStringLiteral("the input file changed"));
    return 0;
}
