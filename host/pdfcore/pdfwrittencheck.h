// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPDF;

// What the core checks before a document replaces the file a user gave, so that what is
// written is never less than what was read. qpdf reads an object it cannot parse (an
// integer too large for 64 bits, say) as null and only warns, and writes that null back:
// the page or its text would be gone from a file that still passes a check. And a file
// whose encryption is described wrongly reads and writes without an error, as other bytes.
class PdfWrittenCheck
{
public:
    // The first object the pages need (a node of the page tree, a content stream, a
    // resource) that the file lists as in use and qpdf read as null: writing the document
    // would drop it. Empty when there is none.
    static QString lostObject(QPDF &pdf);

    // Where `written` (the file as it reads back) differs from `read` (the document that
    // was written): the number of pages, each page's content (the decoded bytes of its
    // content streams) and its resources (as structures, whatever the objects' numbers).
    // Empty when they agree.
    static QString difference(QPDF &read, QPDF &written);
};
