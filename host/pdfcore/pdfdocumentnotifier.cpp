// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocumentnotifier.h"

PdfDocumentNotifier::PdfDocumentNotifier(QObject *parent) : QObject(parent)
{
    // Queued connections carry the page list by value. Registered once: documents made
    // on several threads at a time would otherwise race in Qt's registry, which warns.
    static const int registered = qRegisterMetaType<QVector<int>>("QVector<int>");
    Q_UNUSED(registered);
}
