// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"

#include <QColor>
#include <QImage>
#include <mutex>
#include <QRectF>
#include <QString>

#include <memory>

class PdfDocument;
namespace Poppler {
class Document;
class Page;
} // namespace Poppler

// Renders pages of a PdfDocument's current state (changes included) with poppler.
// The poppler copy is kept until the document's content changes. One renderer may be
// used from several threads; calls are serialized.
class PdfPageRenderer
{
public:
    explicit PdfPageRenderer(PdfDocument *document); // holds a reference
    ~PdfPageRenderer();

    // Page `page` (0-based) at `dpi`, as the reader sees it (/Rotate applied), on white.
    // A null image when the page cannot be rendered; *errorMessage then says why.
    QImage render(int page, double dpi, QString *errorMessage = nullptr);
    // Page `page` drawn into an image of target's size on `paper`: scaled to fit and
    // centred when keepAspect, stretched otherwise.
    QImage renderToFit(int page, const QSizeF &target, const QColor &paper, bool keepAspect,
                       QString *errorMessage = nullptr);
    // Whether the current state can be rendered at all.
    bool isRenderable();

    // What poppler reads the pages from: the document's own file or bytes while they are
    // its current state, so nothing is written before the first page shows; after a
    // change a copy, on disk beside the temporary files for a document read from a file
    // (poppler then reads only the pages it draws), in memory for one read into memory.
    enum class Source { None, File, Bytes, CopyOnDisk, CopyInMemory };
    Source source();

private:
    bool ensureLoaded(QString *errorMessage);
    std::unique_ptr<Poppler::Document> loadCopy(const QByteArray &password, quint64 *revision, bool inMemory,
                                                QString *errorMessage);
    // Page `page` of the current state, or null with *errorMessage saying why.
    std::unique_ptr<Poppler::Page> loadPage(int page, QString *errorMessage);
    QImage renderLocked(Poppler::Page &page, int index, double xdpi, double ydpi, const QColor &paper,
                        QString *errorMessage);

    std::mutex m_mutex;
    ComPtr<PdfDocument> m_document;
    std::unique_ptr<Poppler::Document> m_poppler;
    QByteArray m_snapshot; // what m_poppler reads, for Source::CopyInMemory
    Source m_source = Source::None;
    quint64 m_loadedRevision = 0;
};
