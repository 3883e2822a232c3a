// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfupdatebackgroundthread.h"

#include "record/backgroundparams.h"

#include <vector>

KxPdfUpdateBackGroundThread::KxPdfUpdateBackGroundThread(BackgroundParams *record, const PageIndexList &pages,
                                                         QObject *parent)
    : KxPdfSinkThread(parent), record(record), pages(pages)
{
}

void KxPdfUpdateBackGroundThread::reportProgress(int value)
{
    // Integer division rounds toward zero: 37 gives 18, -3 gives -1.
    emit updateBGProgress(value / 2 + progressBase.load());
}

void KxPdfUpdateBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    progressBase = 0;
    const std::vector<int32_t> vector(pages.cbegin(), pages.cend());
    setStatus(document->updateBackground(record, vector, progressSink()));
}
