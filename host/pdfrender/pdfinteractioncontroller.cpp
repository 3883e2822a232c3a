// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfinteractioncontroller.h"

// Our editor has no pointer tools, no selection and no in-place editing yet, so there
// is nothing to drop or end: both requests only count, and the document is untouched.

void PdfInteractionController::resetInteraction(int32_t flags)
{
    (void)flags;
    ++m_resets;
}

void PdfInteractionController::endEditingState(IPdfDocument *document, bool keepSelection)
{
    (void)document;
    (void)keepSelection;
    ++m_endEditings;
}
