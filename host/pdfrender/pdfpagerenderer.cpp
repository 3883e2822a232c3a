// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfpagerenderer.h"

#include "pdfcore/pdfdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <mutex>
#include <QPainter>

#include "pdfrender/popplerqt.h"

#include <algorithm>

namespace {

// Draws pages of a changing document by keeping one poppler document in step with its revision.
// The public calls take the mutex and, apart from source(), reach ensureLoaded(), which reloads
// when the revision has moved: first from the document's own file or bytes, then from a copy made
// by loadCopy(). Drawing goes through loadPage() and renderLocked(). These private methods do not
// lock, so they must run with the mutex held.
QString tr(const char *text)
{
    return QCoreApplication::translate("PdfPageRenderer", text);
}

void setError(QString *out, const QString &text)
{
    // Callers may pass null when they want no message, as isRenderable() does.
    if (out)
        *out = text;
}

// poppler on a file: it reads the cross-reference table now, each page when it is drawn.
std::unique_ptr<Poppler::Document> loadFile(const QString &path, const QByteArray &password)
{
    // One password is given as both owner and user password, so either kind opens the file.
    return std::unique_ptr<Poppler::Document>(Poppler::Document::load(path, password, password));
}

} // namespace

PdfPageRenderer::PdfPageRenderer(PdfDocument *document) : m_document(ComPtr<PdfDocument>::borrow(document)) {}

// Defined here because the unique_ptr member needs the complete Poppler::Document, which the
// header only declares.
PdfPageRenderer::~PdfPageRenderer() = default;

bool PdfPageRenderer::ensureLoaded(QString *errorMessage)
{
    if (!m_document) {
        setError(errorMessage, tr("There is no document to show."));
        return false;
    }
    const quint64 revision = m_document->revision();
    // An unchanged revision reuses the loaded document, so drawing several pages costs one load.
    if (m_poppler && m_loadedRevision == revision)
        return true;
    // The poppler document goes before the bytes it may be reading from.
    m_poppler.reset();
    m_snapshot.clear();
    m_source = Source::None;
    // Read before the state it names is loaded: a change made meanwhile only loads again.
    const PdfDocument::RenderSource source = m_document->renderSource();
    std::unique_ptr<Poppler::Document> doc;
    if (!source.path.isEmpty()) {
        doc = loadFile(source.path, source.password);
        m_source = Source::File;
    } else if (!source.bytes.isEmpty()) {
        doc = popplerOwned(Poppler::Document::loadFromData(source.bytes, source.password, source.password));
        m_snapshot = source.bytes;
        m_source = Source::Bytes;
    }
    // Read otherwise than qpdf reads it: the pages would not be the editor's pages.
    if (doc && (doc->isLocked() || doc->numPages() != source.pageCount))
        doc.reset();
    quint64 loaded = source.revision;
    // Reached when there was no file or bytes to read, when poppler could not open them or unlock
    // them, or when its page count differed. The copy is the last resort, and its failure is the
    // caller's failure.
    if (!doc) {
        m_snapshot.clear();
        doc = loadCopy(source.password, &loaded, source.inMemory, errorMessage);
        if (!doc)
            return false;
    }
    // The hints belong to the poppler document, so each newly loaded one needs them again.
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    doc->setRenderHint(Poppler::Document::TextHinting, true);
    // Set only after a complete load: on failure m_poppler stays null and the next call starts
    // over.
    m_poppler = std::move(doc);
    m_loadedRevision = loaded;
    return true;
}

std::unique_ptr<Poppler::Document> PdfPageRenderer::loadCopy(const QByteArray &password, quint64 *revision,
                                                             bool inMemory, QString *errorMessage)
{
    std::unique_ptr<Poppler::Document> doc;
    if (inMemory) {
        // A document read into memory is small enough to have been read whole: so is its copy.
        *revision = m_document->revision();
        // The revision was read before the snapshot is taken, so a change in between leaves an
        // older number and causes one more load, not a stale page.
        m_snapshot = m_document->renderSnapshot(errorMessage);
        if (m_snapshot.isEmpty())
            return nullptr;
        doc = popplerOwned(Poppler::Document::loadFromData(m_snapshot));
        m_source = Source::CopyInMemory;
    } else {
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/pdfbackground-view-XXXXXX.pdf"));
        if (!copy.open()) {
            setError(errorMessage, tr("Cannot prepare the pages for display: %1").arg(copy.errorString()));
            return nullptr;
        }
        // poppler opens the copy by name through its own handle, so bytes still buffered here must
        // be written out first.
        if (!m_document->writeRenderCopy(&copy, revision, errorMessage) || !copy.flush())
            return nullptr;
        // poppler keeps the file open and reads from it as long as it has the document; the
        // name goes when `copy` does, right after, so no copy is left behind by a crash.
        doc = loadFile(copy.fileName(), password);
        m_source = Source::CopyOnDisk;
    }
    if (!doc || doc->isLocked()) {
        setError(errorMessage, tr("The pages cannot be shown."));
        m_source = Source::None;
        return nullptr;
    }
    return doc;
}

PdfPageRenderer::Source PdfPageRenderer::source()
{
    std::unique_lock lock(m_mutex);
    // After a failed load m_source can still name the attempt, so m_poppler decides whether there
    // is a source at all.
    return m_poppler ? m_source : Source::None;
}

std::unique_ptr<Poppler::Page> PdfPageRenderer::loadPage(int page, QString *errorMessage)
{
    if (!ensureLoaded(errorMessage))
        return nullptr;
    // Indexes start at 0 but messages count from 1: with 3 pages, index 3 is refused as page 4.
    if (page < 0 || page >= m_poppler->numPages()) {
        setError(errorMessage, tr("There is no page %1.").arg(page + 1));
        return nullptr;
    }
    std::unique_ptr<Poppler::Page> p(m_poppler->page(page));
    if (!p)
        setError(errorMessage, tr("Page %1 cannot be shown.").arg(page + 1));
    return p;
}

QImage PdfPageRenderer::renderLocked(Poppler::Page &page, int index, double xdpi, double ydpi, const QColor &paper,
                                     QString *errorMessage)
{
    // The paper colour is a setting of the shared document, so it is set before each drawing;
    // otherwise the colour of an earlier renderToFit() would show in the next render().
    m_poppler->setPaperColor(paper);
    QImage image = page.renderToImage(xdpi, ydpi);
    if (image.isNull())
        setError(errorMessage, tr("Page %1 cannot be shown.").arg(index + 1));
    return image;
}

QImage PdfPageRenderer::render(int page, double dpi, QString *errorMessage)
{
    std::unique_lock lock(m_mutex);
    std::unique_ptr<Poppler::Page> p = loadPage(page, errorMessage);
    return p ? renderLocked(*p, page, dpi, dpi, Qt::white, errorMessage) : QImage();
}

QImage PdfPageRenderer::renderToFit(int page, const QSizeF &target, const QColor &paper, bool keepAspect,
                                    QString *errorMessage)
{
    std::unique_lock lock(m_mutex);
    // Rounds to whole pixels, so a target 0.4 wide becomes 0 and is refused below.
    const QSize size = target.toSize();
    if (size.width() <= 0 || size.height() <= 0) {
        setError(errorMessage, tr("The picture size is empty."));
        return QImage();
    }
    std::unique_ptr<Poppler::Page> p = loadPage(page, errorMessage);
    if (!p)
        return QImage();
    const QSizeF points = p->pageSizeF(); // as shown, /Rotate applied
    if (points.width() <= 0 || points.height() <= 0)
        return QImage();
    // Page sizes are in points, 72 to the inch. A 600 by 800 page for a 300 by 200 target gives 36
    // and 18 dpi; keeping the aspect takes the smaller, 18, and draws 150 by 200.
    double xdpi = 72.0 * size.width() / points.width();
    double ydpi = 72.0 * size.height() / points.height();
    if (keepAspect)
        xdpi = ydpi = std::min(xdpi, ydpi);
    QImage rendered = renderLocked(*p, page, xdpi, ydpi, paper, errorMessage);
    if (rendered.isNull())
        return rendered;
    if (rendered.size() == size)
        return rendered;
    // Rounding in poppler may give a pixel more or less; the caller asked for this size.
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // The paper fills the margins that a fitted page leaves.
    out.fill(paper);
    QPainter painter(&out);
    if (keepAspect) {
        // An extra pixel is cropped, not scaled away, which keeps the page sharp. For a 300 by 200
        // target, 151 by 201 is cut to 151 by 200 and drawn 74 pixels from the left.
        const QSize fitted = rendered.size().boundedTo(size);
        painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), rendered,
                          QRect(QPoint(0, 0), fitted));
    } else {
        // Without the aspect ratio there are no margins, so a pixel more or less is stretched to
        // the exact size.
        painter.drawImage(QRect(QPoint(0, 0), size), rendered);
    }
    painter.end();
    return out;
}

bool PdfPageRenderer::isRenderable()
{
    std::unique_lock lock(m_mutex);
    // This does the real load when none is current, so it can be slow, but the result is kept for
    // the next drawing.
    return ensureLoaded(nullptr) && m_poppler->numPages() > 0;
}
