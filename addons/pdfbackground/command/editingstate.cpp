// SPDX-License-Identifier: GPL-3.0-or-later
#include "editingstate.h"

#include "interfaces/ipdfdocument.h"
#include "interfaces/ipdfinteractioncontroller.h"

// Does nothing unless both pointers are set and the document reports a nonzero editing state, so
// callers need no check of their own.
void leaveEditingState(IPdfInteractionController *controller, IPdfDocument *document, bool keepSelection)
{
    if (!controller || !document || document->editingState() == 0)
        return;
    controller->endEditingState(document, keepSelection);
}
