// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"
#include "interfaces/ikapplication.h"
#include "interfaces/ipdfcoreservice.h"
#include "interfaces/ipdfdocument.h"

// How the plug-in reaches the host's PDF core: the application object, the core service
// queried from it, and the document the core works on. The document is always found
// here, through the service; only the command's enabled state and the dialog's page
// count read the main window's view, which shows the same document.
class PdfCoreAccess
{
public:
    // Borrowed; null without a host application object.
    static IKApplication *application();
    // One reference of our own, released when the pointer goes; empty without a core.
    static ComPtr<IPdfCoreService> service();
    // The core service's active document, borrowed; null without a core or a document.
    static IPdfDocument *activeDocument();
    // Tells `document` that all of its `pageCount` pages changed.
    static void notifyAllPagesChanged(IPdfDocument *document, int32_t pageCount);
};
