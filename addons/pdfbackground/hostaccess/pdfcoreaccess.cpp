// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcoreaccess.h"

#include "shell/kxapplication.h"

#include <QCoreApplication>

IKApplication *PdfCoreAccess::application()
{
    return QCoreApplication::instance() ? KxApplication::coreApplication() : nullptr;
}

ComPtr<IPdfCoreService> PdfCoreAccess::service()
{
    return ComPtr<IPdfCoreService>::query(application());
}

IPdfDocument *PdfCoreAccess::activeDocument()
{
    // This reference to the service is released on return; the document pointer handed out carries
    // no reference of its own.
    const ComPtr<IPdfCoreService> core = service();
    return core ? core->activeDocument() : nullptr;
}

void PdfCoreAccess::notifyAllPagesChanged(IPdfDocument *document, int32_t pageCount)
{
    PageRange all;
    all.first = 0;
    // Page indexes start at 0, so ten pages give 0 to 9. The document is used unchecked and must
    // not be null.
    all.last = pageCount - 1;
    all.useList = false;
    document->notifyPagesChanged(all, 0);
}
