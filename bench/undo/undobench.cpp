// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's size: a 615-page document, twenty background changes of every
// kind (each one step, as the editor makes them), and the bytes the steps hold beyond
// the document, after the changes and again after undoing them all.
//   pdfbg_undo_bench WORKDIR [PAGES]
#include "benchinputs.h"

#include "interfaces/ipdfbackgroundsources.h"
#include "record/backgroundparams.h"
#include "pdfcore/pdfdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <functional>

namespace {

// The bench's long document, cut to exactly `pages` pages.
bool writeLongDocument(const QString &path, int pages)
{
    const QString full = path + QStringLiteral(".full.pdf");
    // Only a first guess: 615 pages give 88 chapters. The loop below rewrites the file with more
    // until the returned count reaches `pages`; the + 1 in its step keeps it growing when a
    // quarter of a small number rounds down to 0.
    int chapters = pages / 7 + 1;
    while (BenchInputs::writeDocument(full, chapters) < pages)
        chapters += chapters / 4 + 1;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(full).constData());
    QPDFPageDocumentHelper helper(pdf);
    // The list is taken once, before anything is removed, so the indexes hold while pages go: with
    // 615 wanted, entries 615 and up are dropped, which are pages 616 onwards.
    std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
    for (size_t i = size_t(pages); i < all.size(); ++i)
        helper.removePage(all[i]);
    // The writer keeps the name it is given until it writes.
    const QByteArray encodedPath = QFile::encodeName(path);
    QPDFWriter writer(pdf, encodedPath.constData());
    writer.write();
    // The full document can go only after write(), since qpdf reads objects from its input as they
    // are needed.
    QFile::remove(full);
    return true;
}

// Sets the colour and opacity alone; every other field keeps the value it was constructed with.
void setColour(BackgroundParams &r, float red, float green, float blue, float opacity)
{
    r.red = red;
    r.green = green;
    r.blue = blue;
    r.opacity = opacity;
}

double mib(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is picked when the application object is built, so this has to come first. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fputs("usage: pdfbg_undo_bench WORKDIR [PAGES]\n", stderr);
        return 2;
    }
    const QDir work(a[1]);
    const int pages = a.size() > 2 ? a[2].toInt() : 615;
    const QString input = work.filePath(QStringLiteral("undo-long.pdf"));
    const QString photo = work.filePath(QStringLiteral("undo-photo.jpg"));
    if (!writeLongDocument(input, pages) || !BenchInputs::writePhoto(photo, 1200, 800))
        return 1;
    QFile photoFile(photo);
    if (!photoFile.open(QIODevice::ReadOnly))
        return 1;
    // The picture change below captures these bytes by reference, so they must live until the last
    // change has run.
    const QByteArray jpeg = photoFile.readAll();

    QString error;
    ComPtr<PdfDocument> doc = PdfDocument::open(input, QString(), &error, nullptr);
    if (!doc) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The size on disk of the cut document is the yardstick for both ratios at the end.
    const double fileSize = double(QFileInfo(input).size());

    // The five kinds of change the editor makes, in turn.
    const std::vector<std::function<bool(PdfDocument *)>> changes{
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 1, 0.9f, 0.8f, 1);
            return d->updateBackground(&r, {}, nullptr) == S_OK;
        },
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 0.8f, 1, 0.8f, 0.5f);
            r.evenPages = 0;
            return d->updateBackground(&r, {}, nullptr) == S_OK;
        },
        [](PdfDocument *d) {
            std::vector<int32_t> out;
            // Unlike the add and update calls, this one's result is returned as it is, not
            // compared with S_OK. The list it fills is not used here.
            return d->deleteBackground(nullptr, {}, out, nullptr);
        },
        [](PdfDocument *d) {
            BackgroundParams r;
            setColour(r, 0.8f, 0.8f, 1, 0.7f);
            r.rotation = 45;
            r.scale = -0.5f;
            return d->addBackground(&r, {}, nullptr) == S_OK;
        },
        [&jpeg](PdfDocument *d) {
            // As the dialog hands a picture over: the file's own bytes.
            BackgroundParams r;
            r.sourceType = SourceTypePicture;
            r.opacity = 0.3f;
            ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(d);
            // The picture must be attached to the parameters before the update that uses them; if
            // that fails, the change counts as failed and no update is tried.
            if (!sources || sources->attachPictureFile(&r, jpeg, nullptr, nullptr) != S_OK)
                return false;
            // The result is kept so that the picture is released whether or not the update
            // succeeded.
            const bool done = d->updateBackground(&r, {}, nullptr) == S_OK;
            d->releasePicture(&r);
            return done;
        },
    };
    std::printf("document: %d pages, %.2f MiB\n", doc->pageCount(), mib(fileSize));
    for (int i = 1; i <= 20; ++i) {
        // Comes before every change. The undo loop below counts on each change being exactly one
        // step.
        doc->notifyBackgroundChangeStarting(true);
        // Twenty changes go four times round the five kinds: change 7 takes index 6 % 5 = 1, the
        // second kind.
        if (!changes[size_t(i - 1) % changes.size()](doc.get())) {
            std::fprintf(stderr, "change %d failed\n", i);
            return 1;
        }
        std::printf("after change %2d: undo data %.2f MiB\n", i, mib(double(doc->undoHeldBytes())));
    }
    // Has to be read before the undo loop, which turns the held undo data into redo data.
    const double afterChanges = double(doc->undoHeldBytes());
    for (int i = 0; i < 20; ++i) {
        // All twenty steps must still be there; if one cannot be undone the bench ends with 1 and
        // prints no ratios.
        if (!doc->undo()) {
            std::fprintf(stderr, "undo %d failed\n", i + 1);
            return 1;
        }
    }
    const double afterUndos = double(doc->undoHeldBytes());
    std::printf("after 20 changes: undo data %.2f MiB = %.2f x the document (target < 2)\n", mib(afterChanges),
                afterChanges / fileSize);
    std::printf("after 20 undos:   redo data %.2f MiB = %.2f x the document\n", mib(afterUndos), afterUndos / fileSize);
    // Only the figure after the changes is judged, and strictly: for a 4 MiB document 7.9 MiB
    // passes and 8 MiB gives 3. The redo figure is just printed. A 1 means a step failed, so a
    // script can tell that from a missed target.
    return afterChanges < 2 * fileSize ? 0 : 3;
}
