// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfgetbackgroundthread.h"

// Asks the core, on a worker thread, whether the active document has a background and signals the
// answer; without a document nothing is signalled.
KxPdfGetBackGroundThread::KxPdfGetBackGroundThread(BackgroundParams *record, QObject *parent)
    : KxPdfSinkThread(parent), m_record(record)
{
}

void KxPdfGetBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    emit hasBackGround(document->hasBackground(m_record, progressSink()));
}
