#include "kxpdfsinkthread.h"

KxPdfSinkThread::~KxPdfSinkThread()
{
    delete progress.exchange(nullptr);
}

void KxPdfSinkThread::requestCancel()
{
    if (BGOperatrionProgress *sink = progress.load())
        sink->cancelRequested.store(true, std::memory_order_relaxed);
}

bool KxPdfSinkThread::beginRun(ComPtr<IPdfCoreService> &service, IPdfDocument *&document)
{
    service = PdfCoreAccess::service();
    document = service ? service->activeDocument() : nullptr;
    if (!document) {
        service.reset();
        return false;
    }
    delete progress.exchange(new BGOperatrionProgress(this));
    return true;
}
