// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfupdatebackgroundthread.h"

#include "record/backgroundparams.h"

#include <vector>

// Runs the core's background update on a worker thread, halves the progress values reported to it
// and keeps the core's result as the status.
KxPdfUpdateBackGroundThread::KxPdfUpdateBackGroundThread(BackgroundParams *record, const PageIndexList &pages,
                                                         QObject *parent)
    : KxPdfSinkThread(parent), m_record(record), m_pages(pages)
{
}

void KxPdfUpdateBackGroundThread::reportProgress(int value)
{
    // Integer division rounds toward zero: 37 gives 18, -3 gives -1.
    emit progress(value / 2 + m_progressBase.load());
}

void KxPdfUpdateBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    // With the base at 0, a reported 100 goes out as 50.
    m_progressBase = 0;
    // The core call takes a std::vector<int32_t>, so the page list is copied into one.
    const std::vector<int32_t> vector(m_pages.cbegin(), m_pages.cend());
    setStatus(document->updateBackground(m_record, vector, progressSink()));
}
