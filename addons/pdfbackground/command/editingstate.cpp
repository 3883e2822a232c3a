#include "editingstate.h"

#include "core/ipdfdocument.h"
#include "core/ipdfinteractioncontroller.h"

void leaveEditingState(IPdfInteractionController *controller, IPdfDocument *document, bool keepSelection)
{
    if (!controller || !document || document->editingState() == 0)
        return;
    controller->endEditingState(document, keepSelection);
}
