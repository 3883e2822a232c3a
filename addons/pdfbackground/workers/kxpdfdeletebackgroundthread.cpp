// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfdeletebackgroundthread.h"

#include "record/backgroundparams.h"

KxPdfDeleteBackGroundThread::KxPdfDeleteBackGroundThread(BackgroundParams *record, QObject *parent)
    : KxPdfSinkThread(parent), m_record(record)
{
}

void KxPdfDeleteBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    m_pages.clear();
    m_record->pageIndex2 = -1;
    m_record->pageIndex1 = -1;
    m_record->evenPages = 1;
    m_record->oddPages = 1;
    // One vector is both the pages to look at (none: all) and the pages changed. The
    // owner tells the document of the change, on its own thread.
    setStatus(document->deleteBackground(m_record, m_pages, m_pages, progressSink()) ? S_OK : E_FAIL);
}
