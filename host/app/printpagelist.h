// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// A list of pages as people type it into a print dialog: "1,3,5-9", numbers from 1,
// ranges either way round ("9-5" counts down), "7-" to the last page, spaces allowed.
class PrintPageList
{
public:
    // The pages (0-based, in the order given) of a document with `pageCount` pages; false
    // with *errorMessage naming the first part that is not a page of it.
    static bool parse(const QString &text, int pageCount, std::vector<int> *pages, QString *errorMessage);
    // Every page first..last (1-based, clamped to the document) in order.
    static std::vector<int> range(int first, int last, int pageCount);
};
