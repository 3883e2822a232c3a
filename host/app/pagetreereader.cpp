// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagetreereader.h"

#include "pdfcore/pdfdocument.h"

#include <QMetaObject>

#include <chrono>

PageTreeReader::PageTreeReader(PdfDocument *document, QObject *parent)
    : QObject(parent), m_document(ComPtr<PdfDocument>::borrow(document)), m_thread([this] { run(); })
{
}

PageTreeReader::~PageTreeReader()
{
    m_stop = true;
    m_thread.join();
}

void PageTreeReader::run()
{
    // A pause between slices lets the editor's own calls have the document: a lock
    // taken again at once would mostly be taken by this thread again.
    while (!m_stop.load() && m_document->readPagesAhead(kSlicePages))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!m_stop.load())
        QMetaObject::invokeMethod(this, &PageTreeReader::finished, Qt::QueuedConnection);
}
