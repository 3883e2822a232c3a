// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdftextsearch.h"

#include "pdfcore/pdfdocument.h"

#include <QThread>

#include <algorithm>

#include "pdfrender/popplerqt.h"

// Searches a document's text on worker threads, using a poppler copy that successive searches
// share. start() takes a new number from the shared counter and launches a thread into run(),
// which waits for the mutex, reloads the copy if the document or its revision differs, then emits
// one signal per page read. A thread compares its number with the counter between steps, so
// raising the counter is what cancels it. The counter is atomic because it is read and raised
// without the mutex; the poppler copy and its two load marks are touched only under it.
struct PdfTextSearch::Shared
{
    std::atomic<int> current{0}; // the search that may still report
    std::mutex popplerMutex;     // one thread reads the poppler copy at a time
    std::unique_ptr<Poppler::Document> poppler;
    const PdfDocument *loadedFrom = nullptr;
    quint64 loadedRevision = 0;
};

namespace {

// The document's state as poppler reads it: from its own file or bytes while they are
// that state, else from a copy written to memory. *revision says which state it is.
std::unique_ptr<Poppler::Document> load(const PdfDocument &document, quint64 *revision, QString *error)
{
    const PdfDocument::RenderSource source = document.renderSource();
    std::unique_ptr<Poppler::Document> loaded;
    if (!source.path.isEmpty())
        loaded = popplerOwned(Poppler::Document::load(source.path, source.password, source.password));
    else if (!source.bytes.isEmpty())
        loaded = popplerOwned(Poppler::Document::loadFromData(source.bytes, source.password, source.password));
    // Read otherwise than qpdf reads it, those would not be the editor's pages.
    if (loaded && !loaded->isLocked() && loaded->numPages() == source.pageCount) {
        *revision = source.revision;
        return loaded;
    }
    *revision = document.revision();
    // The revision is noted before the snapshot is written, so a change that raises it in between
    // leaves the older number on record and the next search loads again.
    const QByteArray bytes = document.renderSnapshot(error);
    loaded = bytes.isEmpty() ? nullptr : popplerOwned(Poppler::Document::loadFromData(bytes));
    // Pages of a locked document cannot be read, so it counts as a failed load.
    if (loaded && loaded->isLocked())
        loaded.reset();
    return loaded;
}

} // namespace

PdfTextSearch::PdfTextSearch(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    // The signals are emitted on a worker thread, and a queued delivery can only carry a
    // registered type.
    qRegisterMetaType<QVector<QRectF>>();
}

PdfTextSearch::~PdfTextSearch()
{
    cancel();
    // Threads still listed have not had their finished handler run, so they are waited for and
    // deleted here; run() uses this object until it returns.
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

int PdfTextSearch::start(PdfDocument *document, const QString &text, int firstPage)
{
    // Raising the counter both names this search and outdates the one before it.
    const int search = ++m_shared->current;
    ComPtr<PdfDocument> held = ComPtr<PdfDocument>::borrow(document);
    QThread *thread = QThread::create([this, held, text, firstPage, search] { run(held, text, firstPage, search); });
    m_threads.push_back(thread);
    ++m_running;
    // With this object as context the handler runs in its thread, not in the worker, which keeps
    // changes to the list in one thread.
    connect(thread, &QThread::finished, this, [this, thread] {
        --m_running;
        m_threads.remove(thread);
        thread->deleteLater();
    });
    thread->start(QThread::LowPriority);
    return search;
}

void PdfTextSearch::cancel()
{
    ++m_shared->current;
}

void PdfTextSearch::run(ComPtr<PdfDocument> document, QString text, int firstPage, int search)
{
    Shared &shared = *m_shared;
    const auto cancelled = [&] { return shared.current != search; };
    std::unique_lock lock(shared.popplerMutex);
    // A newer search may have started while this one waited for the mutex.
    if (cancelled())
        return;
    if (!shared.poppler || shared.loadedFrom != document.get() || shared.loadedRevision != document->revision()) {
        // Dropped before loading, so two copies are not held at once, and a failed load leaves
        // null, which makes the next search try again.
        shared.poppler.reset();
        QString error;
        quint64 revision = 0;
        std::unique_ptr<Poppler::Document> loaded = load(*document.get(), &revision, &error);
        if (!loaded) {
            if (!cancelled())
                emit finished(search, false,
                              error.isEmpty() ? QStringLiteral("poppler cannot read the document") : error);
            return;
        }
        shared.poppler = std::move(loaded);
        shared.loadedFrom = document.get();
        shared.loadedRevision = revision;
    }
    const int count = shared.poppler->numPages();
    // std::clamp needs a range that is not reversed, which zero pages would give. With 10 pages,
    // 12 becomes 9.
    firstPage = count > 0 ? std::clamp(firstPage, 0, count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        if (cancelled())
            return;
        // With 5 pages and firstPage 3 the order is 3, 4, 0, 1, 2.
        const int page = (firstPage + i) % count;
        std::unique_ptr<Poppler::Page> p(shared.poppler->page(page));
        // A page poppler cannot provide sends no pageSearched, yet the search still ends as
        // complete.
        if (!p)
            continue;
        const QList<QRectF> found = p->search(text, Poppler::Page::IgnoreCase);
        emit pageSearched(search, page, QVector<QRectF>(found.begin(), found.end()), p->pageSizeF());
    }
    if (!cancelled())
        emit finished(search, true, QString());
}
