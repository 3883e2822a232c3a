#pragma once

#include "base/comptr.h"
#include "core/ikapplication.h"
#include "core/ipdfcoreservice.h"
#include "core/ipdfdocument.h"

// How the plug-in reaches the host's PDF core: the application object, the core service
// queried from it, and the core's active document.
class PdfCoreAccess
{
public:
    // Borrowed; null without a host application object.
    static IKApplication *application();
    // One reference of our own, released when the pointer goes; empty without a core.
    static ComPtr<IPdfCoreService> service();
    // The active document of the application object, borrowed; null without one.
    static IPdfDocument *applicationDocument();
};
