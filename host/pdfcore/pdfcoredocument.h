// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfcoredocument.h"

#include "base/kunknownimpl.h"

#include <atomic>

class PdfDocument;

// The core's own face of a PdfDocument (IPdfDocument::coreDocument()). The document
// owns it and detaches it when it goes, so a reference kept longer answers 0 pages.
class PdfCoreDocument : public KUnknownImpl<IPdfCoreDocument>
{
public:
    explicit PdfCoreDocument(PdfDocument *owner); // borrowed, see detach()
    int32_t pageCount() override;
    PdfDocument *document() const { return m_owner.load(); }
    void detach() { m_owner.store(nullptr); }

private:
    std::atomic<PdfDocument *> m_owner;
};
