// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfcoredocument.h"

#include "pdfcore/pdfdocument.h"

PdfCoreDocument::PdfCoreDocument(PdfDocument *owner) : m_owner(owner) {}

int32_t PdfCoreDocument::pageCount()
{
    // Loaded once, so a detach() between the test and the call cannot make it null.
    PdfDocument *owner = m_owner.load();
    return owner ? owner->pageCount() : 0;
}
