// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile PDF as the source of a background: opened as a page source, each of its
// pages brought into a document as a form and painted under a page, the result written.
// A source that opens must import and write, or fail with qpdf's exception caught; a
// source that does not open must say why.
#include "fuzzsupport.h"

#include "pdfcore/pdfpageimporter.h"
#include "pdfcore/pdfpagesource.h"
#include "support/letterheadfixture.h"
#include "support/pdffixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

QString g_target;
QString g_source;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSeeds(const QString &folder)
{
    const QString letterhead = QDir(folder).filePath(QStringLiteral("letterhead.pdf"));
    const QString rotated = QDir(folder).filePath(QStringLiteral("rotated.pdf"));
    if (!LetterheadFixture::write(letterhead, 2, true)
        || !PdfFixtures::writePages(
            rotated, {PdfFixtures::PageLayout{QRectF(0, 0, 300, 200), QRectF(10, 10, 200, 150), 90, {}}}))
        FuzzSupport::fault(QStringLiteral("cannot make the source seeds"));
    FuzzSupport::writeSeed("letterhead.pdf", fileBytes(letterhead));
    FuzzSupport::writeSeed("rotated.pdf", fileBytes(rotated));
    FuzzSupport::writeSeed("simple.pdf", fileBytes(g_target));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QGuiApplication app(*argc, *argv);
    const QString folder = FuzzSupport::scratchFolder();
    g_target = QDir(folder).filePath(QStringLiteral("target.pdf"));
    g_source = QDir(folder).filePath(QStringLiteral("source.pdf"));
    if (!PdfFixtures::writeSimple(g_target, 3))
        FuzzSupport::fault(QStringLiteral("cannot make the target fixture"));
    writeSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the mapping and the page; the rest is the file.
    const auto mapping = PdfPageSource::mappingFrom(data[0] % 3);
    const int page = 1 + (data[0] >> 2) % 3;
    QFile file(g_source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1)) != qint64(size - 1))
        FuzzSupport::fault(QStringLiteral("cannot write the source file"));
    file.close();

    QString error;
    PdfPageSource *source = PdfPageSource::open(g_source, page, mapping, &error, nullptr);
    if (!source) {
        if (error.isEmpty())
            FuzzSupport::fault(QStringLiteral("a source that does not open gives no reason"));
        return 0;
    }
    if (mapping == PdfPageSource::Mapping::OnePage && source->pageCount() < page)
        FuzzSupport::fault(QStringLiteral("a source of %1 pages opened at page %2").arg(source->pageCount()).arg(page));
    try {
        std::lock_guard<std::recursive_mutex> lock(source->mutex());
        QPDF target;
        target.setSuppressWarnings(true);
        target.processFile(QFile::encodeName(g_target).constData());
        PdfPageImporter importer(target, *source, false);
        std::vector<QPDFObjectHandle> pages = target.getAllPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const int sourcePage = source->sourcePageFor(int(i));
            if (sourcePage < 0 || sourcePage >= source->pageCount())
                FuzzSupport::fault(QStringLiteral("document page %1 shows source page %2 of %3")
                                       .arg(i)
                                       .arg(sourcePage)
                                       .arg(source->pageCount()));
            QPDFObjectHandle form = importer.form(sourcePage);
            const QSizeF shown = importer.size(sourcePage);
            if (!form.isStream() || !(shown.width() > 0 && shown.height() > 0))
                FuzzSupport::fault(QStringLiteral("source page %1 came over as no form or at %2 x %3")
                                       .arg(sourcePage)
                                       .arg(shown.width())
                                       .arg(shown.height()));
            pages[i].getKey("/Resources").getKey("/XObject").replaceKey("/FuzzSrc", form);
        }
        QPDFWriter writer(target);
        writer.setOutputMemory();
        writer.write();
    } catch (const std::exception &) {
        // A damaged object met late: qpdf's exception, caught here as the core catches it.
    }
    PdfPageSource::destroy(source);
    return 0;
}
