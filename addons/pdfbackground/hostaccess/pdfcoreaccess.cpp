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
    const ComPtr<IPdfCoreService> core = service();
    return core ? core->activeDocument() : nullptr;
}
