// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"

#include <QObject>

#include <atomic>
#include <thread>

class PdfDocument;

// Readies the page tree of a document whose open deferred it (PdfDocument::Purpose::
// ToChangeLater), in a thread of its own and a slice of pages at a time, so the editor
// shows and scrolls the first pages meanwhile. A change asked for before it is done
// readies the rest itself, under the document's lock, and this reader then finds nothing
// left to read.
class PageTreeReader : public QObject
{
    Q_OBJECT
public:
    // How many pages are read while the document is held, between the editor's own uses.
    static constexpr int kSlicePages = 500;

    explicit PageTreeReader(PdfDocument *document, QObject *parent = nullptr); // starts at once; holds a reference
    // Stops after the slice being read, and waits for it.
    ~PageTreeReader() override;

signals:
    // The tree is ready or refused (PdfDocument::takeLaterFindings says what was found).
    // Delivered in the thread the reader was made in; never after it is destroyed.
    void finished();

private:
    void run();

    ComPtr<PdfDocument> m_document;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
