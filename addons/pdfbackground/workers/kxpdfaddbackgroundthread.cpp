// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfaddbackgroundthread.h"

#include "record/backgroundparams.h"

#include <vector>

KxPdfAddBackGroundThread::KxPdfAddBackGroundThread(BackgroundParams *record, const PageIndexList &pages,
                                                   QObject *parent)
    : KxPdfSinkThread(parent), record(record), pages(pages)
{
}

void KxPdfAddBackGroundThread::reportProgress(int value)
{
    emit addBGProgress(value);
}

void KxPdfAddBackGroundThread::run()
{
    IPdfDocument *document = nullptr;
    if (!beginRun(document))
        return;
    // A picture background without its pixels has nothing to draw.
    if (record->sourceType == SourceTypePicture && !record->imageData)
        return;
    const std::vector<int32_t> vector(pages.cbegin(), pages.cend());
    setStatus(document->addBackground(record, vector, progressSink()));
}
