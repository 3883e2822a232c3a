// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class PdfDocument;
class QPrinter;

// Prints the pages of a document's current state, changes included, as viewers do: the
// pages stay vectors (laid onto the sheets by PdfPrintImposer, the text still text),
// landscape pages are turned onto portrait paper and every page is fitted and centred.
// A PDF file is written beside its name and appears under it only when complete; a
// printer gets the same PDF through the print system's `lp` command.
class DocumentPrinter
{
public:
    // Asked after each page with (pages done, pages in all); false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    // What a job needs of the printer, read where the printer lives (the GUI thread), so
    // that the job itself may run on another thread.
    struct Job
    {
        std::vector<int> pages; // 0-based, in print order
        QSizeF paper;           // points
        QRectF printable;       // points, from the sheet's top-left corner
        QString outputFile;     // a PDF file to write; empty: the printer below
        QString printerName;
        QString title;
        int copies = 1;
        bool collate = true;
        QString sides; // the print system's name of the duplex mode; empty: the printer's default
    };

    explicit DocumentPrinter(PdfDocument *document); // holds a reference

    // The job `printer` is set up for. The pages are `pageList` ("1,3,5-9") when it is
    // not empty, else the printer's own page list or range, else all. False with
    // *errorMessage when that names no page of the document or there are none.
    bool jobFor(QPrinter *printer, const QString &pageList, Job *job, QString *errorMessage) const;
    // Runs `job`. Touches no widget and no QPrinter, so it may run on a worker thread.
    // False with *errorMessage when the output cannot be written or the print system
    // refuses, or when the user stopped it (*cancelled then true); a stopped or failed
    // job leaves no file, and a file that was there before stays as it was.
    bool run(const Job &job, const Progress &progress, QString *errorMessage, bool *cancelled) const;
    // jobFor() with no page list, then run().
    bool print(QPrinter *printer, const Progress &progress, QString *errorMessage, bool *cancelled);

private:
    bool writeFile(const Job &job, const QString &path, const Progress &progress, QString *errorMessage,
                   bool *cancelled) const;
    bool submit(const Job &job, const Progress &progress, QString *errorMessage, bool *cancelled) const;

    ComPtr<PdfDocument> m_document;
};
