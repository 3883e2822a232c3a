// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct IPdfDocument;

// The view of a main window that shows a document.
class IKView
{
public:
    virtual ~IKView() = default;
    // The document shown, or null; borrowed.
    virtual IPdfDocument *pdfDocument() = 0;
};
