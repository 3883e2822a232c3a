// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchpreview.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "pdfrender/pdfcoreapplication.h"
#include "pdfcore/pdfdocument.h"
#include "interfaces/ipdfbackgroundsources.h"
#include "interfaces/ipreviewdocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRectF>

#include "pdfrender/popplerqt.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace BenchPreview {

namespace {

// Times a preview refresh through the plug-in's own core, with a colour and with a photo, against
// bare poppler renders of the same page and of a full-size photo page. run() calls the four
// measures in turn, measure() times each step after an untimed one, and the medians are printed in
// milliseconds. All renders aim at this one size, so that the times can be compared. A failed step
// does not stop the run, but makes the result false.
const QSize kPreview(224, 316);

// Takes its own copy because sorting reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3 and 4 give 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A bare poppler load and render of page 0 at the preview's size, with the core's hints.
bool popplerRender(const QString &path)
{
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::load(path));
    if (!doc)
        return false;
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    doc->setRenderHint(Poppler::Document::TextHinting, true);
    std::unique_ptr<Poppler::Page> page(doc->page(0));
    if (!page)
        return false;
    const QSizeF points = page->pageSizeF();
    // A page has 72 points to the inch, so the smaller ratio times 72 is the resolution at which
    // the whole page fits. An A4 page of 595 by 842 points gives about 27 dpi.
    const double dpi = 72.0 * std::min(kPreview.width() / points.width(), kPreview.height() / points.height());
    return !page->renderToImage(dpi, dpi).isNull();
}

// One refresh as the preview worker does it; `picture` (a picture file's bytes) null for
// a colour.
bool refresh(PdfCoreApplication *app, const QString &path, const QByteArray *picture)
{
    IPreviewDocument *raw = nullptr;
    if (app->openDocument(&raw, path, true, QString(), false) != S_OK || !raw)
        return false;
    ComPtr<IPreviewDocument> preview = ComPtr<IPreviewDocument>::adopt(raw);
    IPdfDocument *doc = preview->pdfDocument();
    BackgroundParams record;
    BackgroundConversion::setColor(record, 255, 136, 0);
    record.opacity = BackgroundConversion::opacityFromPercent(60);
    if (picture) {
        // The dialog attaches the bytes it read again on each refresh.
        IPdfBackgroundSources *sources = nullptr;
        if (doc->QueryInterface(IPdfBackgroundSources::kIid, reinterpret_cast<void **>(&sources)) != S_OK || !sources)
            return false;
        const HRESULT attached = sources->attachPictureFile(&record, *picture, nullptr, nullptr);
        // QueryInterface() handed out a reference, which is given back before the result is
        // tested, so a failed attach does not keep it.
        sources->Release();
        if (attached != S_OK)
            return false;
        // The record was set up as a colour above; it becomes a picture only once the bytes are
        // attached.
        record.sourceType = SourceTypePicture;
    }
    std::vector<int32_t> none;
    // A failure is noted rather than returned at once, so that releasePicture() and close() below
    // still run.
    const bool added = doc->addBackgroundPreview(&record, none, nullptr) == S_OK;
    QImage image;
    // Success is 1 here, unlike the calls compared with S_OK, which is 0.
    const bool rendered = preview->renderPage(0, Qt::white, &image, QRectF(QPointF(0, 0), QSizeF(kPreview)), true) == 1;
    doc->releasePicture(&record);
    preview->close();
    return added && rendered && image.size() == kPreview;
}

double measure(int runs, const std::function<bool()> &step, bool *ok)
{
    std::vector<double> times;
    // The result of this step is ignored; only the timed steps can clear ok.
    step(); // warm up caches, fonts and plug-ins once
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The flag is never set back to true, so one failure in any measure lasts to the end. The
        // time of the failed step is still counted.
        if (!step())
            *ok = false;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

bool run(const QString &page, const QString &photo, const QString &photoPage, int runs)
{
    QFile file(photo);
    const QByteArray picture = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A missing file and an empty one are treated alike, before any core is created.
    if (picture.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(photo));
        return false;
    }
    auto app = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication());
    bool ok = true;
    // Alternate the measures run by run so that drift hits all of them alike.
    std::vector<double> bare, color, fullPhoto, photoRefresh;
    popplerRender(page);
    refresh(app.get(), page, nullptr);
    for (int i = 0; i < runs; ++i) {
        // Each call makes one untimed and one timed step, so with 5 runs the bare page is rendered
        // 11 times, counting the one before the loop, and timed 5 times.
        bare.push_back(measure(
            1, [&] { return popplerRender(page); }, &ok));
        color.push_back(measure(
            1, [&] { return refresh(app.get(), page, nullptr); }, &ok));
        fullPhoto.push_back(measure(
            1, [&] { return popplerRender(photoPage); }, &ok));
        photoRefresh.push_back(measure(
            1, [&] { return refresh(app.get(), page, &picture); }, &ok));
    }
    // The figures are printed even after a failed step, so the result has to be checked before
    // they are used. With 0 runs each median is 0.
    std::printf("preview_bare_render_ms %.2f\n", median(bare));
    std::printf("preview_color_refresh_ms %.2f\n", median(color));
    std::printf("preview_fullsize_photo_render_ms %.2f\n", median(fullPhoto));
    std::printf("preview_photo_refresh_ms %.2f\n", median(photoRefresh));
    if (!ok)
        std::fprintf(stderr, "a preview step failed\n");
    return ok;
}

} // namespace BenchPreview
