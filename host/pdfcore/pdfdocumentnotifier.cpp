#include "pdfcore/pdfdocumentnotifier.h"

PdfDocumentNotifier::PdfDocumentNotifier(QObject *parent)
    : QObject(parent)
{
    // Queued connections carry the page list by value.
    qRegisterMetaType<QVector<int>>("QVector<int>");
}
