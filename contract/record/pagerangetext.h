// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/pageindexlist.h"

#include <QString>

#include <cstdint>
#include <vector>

// The grammar of the custom page text ("1,3,5-9"), shared by the settings dialog and the
// command line. Items are separated by "," or the full-width "，"; an item is a page
// number, or two joined by "-" or one or two em dashes "—". Page numbers are 1-based,
// start with 1-9 and count their first seven characters only (ASCII digits; any other
// character makes the number 0). A range may be written backwards and always gives its
// pages in ascending order. Texts ending in a dash or comma, and chains like "1-3-5",
// are refused.
namespace PageRangeText {

// Whether the text has the shape of a page list (its numbers not yet checked against a document).
bool matchesGrammar(const QString &text);

// The 0-based pages the text names, in the order written, duplicates kept. A range is
// expanded up to one page past `pageCount` at most: that entry already makes the text
// invalid, and "1-9999999" stays a short list.
PageIndexList pages(const QString &text, int pageCount);

// The pages the text names that the document has, 0-based, ascending, each once: at most
// `pageCount` entries whatever the text repeats. For a reader to whom order and
// repetition mean nothing (the core puts one background on a page however often named).
std::vector<int32_t> distinctPages(const QString &text, int pageCount);

// The highest page number the text names (its numbers read as pages() reads them).
int highestPage(const QString &text);

// matchesGrammar() and every page of pages() within a document of `pageCount` pages.
// *pages (when given) receives the list whenever the grammar matches; without it no
// list is made, so the answer costs nothing per page.
bool isValid(const QString &text, int pageCount, PageIndexList *pages = nullptr);

} // namespace PageRangeText
