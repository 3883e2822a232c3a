// SPDX-License-Identifier: GPL-3.0-or-later
#include "printpagelist.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintPageList", text);
}

// Leaves *page untouched on failure; text that is empty, not a number or too large for int fails
// in toInt().
bool pageNumber(const QString &text, int pageCount, int *page)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > pageCount)
        return false;
    *page = value;
    return true;
}

} // namespace

// Out-of-range ends are clamped, not refused: 8 to 20 of 10 pages gives 7, 8, 9, and a `first`
// beyond the last page gives an empty list.
std::vector<int> PrintPageList::range(int first, int last, int pageCount)
{
    std::vector<int> pages;
    first = std::max(first, 1);
    last = std::min(last, pageCount);
    for (int page = first; page <= last; ++page)
        pages.push_back(page - 1);
    return pages;
}

// Keeps the typed order and repeats: "1,9-7,1" gives 0, 8, 7, 6, 0. On failure *pages is left
// empty, so no half-read list remains; on success *errorMessage is not touched.
bool PrintPageList::parse(const QString &text, int pageCount, std::vector<int> *pages, QString *errorMessage)
{
    pages->clear();
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &rawPart : parts) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        // Only the first dash splits. "3-5-7" fails because "5-7" is no number, and "-5" fails
        // because nothing stands before the dash.
        const int dash = part.indexOf(QLatin1Char('-'));
        int first = 0;
        int last = 0;
        const bool valid = dash < 0 ? pageNumber(part, pageCount, &first) && pageNumber(part, pageCount, &last)
                                    : pageNumber(part.left(dash), pageCount, &first)
                                          && (part.mid(dash + 1).trimmed().isEmpty()
                                                  ? (last = pageCount, true)
                                                  : pageNumber(part.mid(dash + 1), pageCount, &last));
        if (!valid) {
            *errorMessage =
                tr("\"%1\" is not a page of this document, which has pages 1 to %2.").arg(part).arg(pageCount);
            pages->clear();
            return false;
        }
        const int step = first <= last ? 1 : -1;
        // The end test follows the push, so both ends are included in either direction and a
        // single page, where first equals last, is added once.
        for (int page = first;; page += step) {
            pages->push_back(page - 1);
            if (page == last)
                break;
        }
    }
    // Reached with nothing collected when the text has only commas and spaces, since empty parts
    // are skipped above.
    if (pages->empty()) {
        *errorMessage = tr("No page is chosen to print.");
        return false;
    }
    return true;
}
