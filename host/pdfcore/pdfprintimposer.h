// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/pdfmatrix.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// Lays pages of a PDF onto sheets of paper as a new PDF, the way viewers print: each
// page is kept as vectors (its content becomes a form on the sheet, its printable
// annotations flattened into it), turned a quarter when that makes it larger, scaled to
// fit the printable area and centred there. The optional content goes along, so the
// sheets show what the pages show. Nothing is rasterised, so the text stays text.
class PdfPrintImposer
{
public:
    // Asked after each page with (pages laid out, pages in all); false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    // `paper` in points; `printable` the part of it a page may cover, in points from the
    // sheet's top-left corner (as Qt's page layout gives it).
    PdfPrintImposer(const QSizeF &paper, const QRectF &printable);

    // Writes `pages` (0-based, in this order) of the PDF `document` to `out`, one sheet
    // each. False when `progress` stopped it (*cancelled then true), or with *errorMessage
    // saying why (qpdf's words) when the document cannot be read or written; `out` may
    // then hold part of a file.
    bool write(const QByteArray &document, const std::vector<int> &pages, QIODevice *out, const Progress &progress,
               QString *errorMessage, bool *cancelled) const;

    // The matrix [a b c d e f] (as a PdfMatrix, PDF's row-vector convention) from a page
    // shown `view` points large (origin bottom-left) to the sheet (origin bottom-left).
    // *quarterTurned tells whether the page was turned to fit better.
    PdfMatrix placement(const QSizeF &view, bool *quarterTurned = nullptr) const;

private:
    QSizeF m_paper;
    QRectF m_printable; // from the top-left corner, as given
};
