// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <qpdf/QPDF.hh>

// The PDF/A part a document's XMP metadata (the catalog's /Metadata) claims it conforms
// to: pdfaid:part, as an attribute or as an element of its own. What we write into a
// document keeps that claim true: a PDF/A-1 document holds no transparency and no
// optional content, any part gives its optional-content configurations a /Name.
class PdfaClaim
{
public:
    // 0 when the document claims no PDF/A part (or its metadata cannot be read).
    static int partOf(QPDF &pdf);
    // Whether the claim forbids transparency (and optional content): PDF/A-1.
    static bool forbidsTransparency(QPDF &pdf) { return partOf(pdf) == 1; }
    // The part named in an XMP packet, 0 for none.
    static int partIn(const QByteArray &xmp);
};
