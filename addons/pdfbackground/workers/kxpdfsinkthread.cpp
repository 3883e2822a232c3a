// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfsinkthread.h"

// Holds the document that was active at construction and gives each run a new sink, on which
// requestCancel() sets the cancel flag.
KxPdfSinkThread::KxPdfSinkThread(QObject *parent)
    : KxPdfBackGroundThread(parent), m_document(PdfCoreAccess::activeDocument())
{
}

KxPdfSinkThread::~KxPdfSinkThread()
{
    delete m_progress.exchange(nullptr);
}

void KxPdfSinkThread::requestCancel()
{
    if (BGOperatrionProgress *sink = m_progress.load())
        sink->cancelRequested.store(true, std::memory_order_relaxed);
}

bool KxPdfSinkThread::beginRun(IPdfDocument *&document)
{
    document = m_document;
    if (!document)
        return false;
    // The first run gets null back from the exchange, which delete accepts.
    delete m_progress.exchange(new BGOperatrionProgress(this));
    return true;
}
