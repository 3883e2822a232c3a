// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class PdfDocument;
class QPrinter;

// Prints the pages of a document's current state, changes included: each page drawn by
// poppler at the printer's resolution (at most kMaximumDpi) and fitted onto the paper.
// The document's own view and print settings decide what is drawn, as for the screen.
class DocumentPrinter
{
public:
    static constexpr int kMaximumDpi = 600;
    // Asked after each page with (pages done, pages in all); false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    explicit DocumentPrinter(PdfDocument *document); // borrowed, for the call's length

    // Prints the printer's page range (all pages when it has none). False with
    // *errorMessage set when the printer refuses, a page cannot be drawn or the user
    // stopped it (*cancelled then true); what was begun is aborted.
    bool print(QPrinter *printer, const Progress &progress, QString *errorMessage, bool *cancelled);

private:
    PdfDocument *m_document;
};
