// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class PdfDocument;
class QThread;
namespace Poppler {
class Document;
}

// Finds a text in a document's current state with poppler, page by page on a thread of
// its own, so that a long document never holds up the window. A new search cancels the
// one under way; results of a cancelled search never arrive. The poppler copy of the
// document is kept while its content does not change, so typing a word letter by letter
// reads the document once.
class PdfTextSearch : public QObject
{
    Q_OBJECT
public:
    explicit PdfTextSearch(QObject *parent = nullptr);
    ~PdfTextSearch() override; // cancels, and waits for the thread's current page

    // Searches `document` (a reference is held while the search runs) for `text`, case
    // ignored, every page once: from `firstPage` to the end, then from the start. Returns
    // the search's number, which its signals carry.
    int start(PdfDocument *document, const QString &text, int firstPage);
    // Stops the search under way; nothing more arrives from it.
    void cancel();
    bool isSearching() const { return m_running > 0; }

signals:
    // Page `page` searched: where the text is, in points from the top-left corner of the
    // page as shown (its /Rotate applied), and the page's size in points.
    void pageSearched(int search, int page, const QVector<QRectF> &matches, const QSizeF &pageSize);
    // Every page searched (complete), or given up because the document cannot be read
    // (`error` then says why, in the words of the library that failed).
    void finished(int search, bool complete, const QString &error);

private:
    struct Shared; // what the threads share with the object; outlives both
    void run(ComPtr<PdfDocument> document, QString text, int firstPage, int search);

    std::shared_ptr<Shared> m_shared;
    std::list<QThread *> m_threads; // owned; each deletes itself from the list when done
    std::atomic<int> m_running{0};
};
