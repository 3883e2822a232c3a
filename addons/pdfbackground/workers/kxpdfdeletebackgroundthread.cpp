// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfdeletebackgroundthread.h"

#include "record/backgroundparams.h"

KxPdfDeleteBackGroundThread::KxPdfDeleteBackGroundThread(BackgroundParams *record, QObject *parent)
    : KxPdfSinkThread(parent), record(record)
{
}

void KxPdfDeleteBackGroundThread::reportProgress(int value)
{
    emit deleteBGProgress(value);
}

void KxPdfDeleteBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    pages.clear();
    record->pageIndex2 = -1;
    record->pageIndex1 = -1;
    record->evenPages = 1;
    record->oddPages = 1;
    // One vector is both the pages to look at (none: all) and the pages changed. The
    // owner tells the document of the change, on its own thread.
    setStatus(document->deleteBackground(record, pages, pages, progressSink()) ? S_OK : E_FAIL);
}
