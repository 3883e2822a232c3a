// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfaddbackgroundthread.h"

#include "record/backgroundparams.h"

#include <vector>

KxPdfAddBackGroundThread::KxPdfAddBackGroundThread(BackgroundParams *record, const PageIndexList &pages,
                                                   QObject *parent)
    : KxPdfSinkThread(parent), m_record(record), m_pages(pages)
{
}

void KxPdfAddBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    // Without a document to work on the run ends before any core call.
    if (!beginRun(document))
        return;
    // A picture background without its pixels has nothing to draw.
    if (m_record->sourceType == SourceTypePicture && !m_record->imageData)
        return;
    // The core takes a std::vector, so the page list is copied; the copy lives until
    // addBackground() returns.
    const std::vector<int32_t> vector(m_pages.cbegin(), m_pages.cend());
    // The core's result becomes the worker's status; the early returns above set none here.
    setStatus(document->addBackground(m_record, vector, progressSink()));
}
