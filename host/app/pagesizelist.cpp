// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagesizelist.h"

#include <algorithm>

namespace {
const QSizeF kA4(595, 842);
}

void PageSizeList::append(const QSizeF &size)
{
    const QSizeF page = size.isValid() && !size.isEmpty() ? size : kA4;
    if (!m_runs.isEmpty() && m_runs.last().size == page) {
        ++m_runs.last().count;
        return;
    }
    // count() still excludes this page and so is its index: A4, A4, A5 gives runs starting at 0
    // and 2.
    m_runs.append({count(), 1, page});
}

int PageSizeList::runOf(int page) const
{
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), page, [](int p, const Run &run) { return p < run.first; });
    // The last run starting at or before the page; a page past the end falls in the last run, and
    // an empty list gives 0.
    return after == m_runs.cbegin() ? 0 : int(after - m_runs.cbegin()) - 1;
}

QSizeF PageSizeList::at(int page) const
{
    return m_runs.isEmpty() ? kA4 : m_runs.at(runOf(page)).size;
}

QSizeF PageSizeList::last() const
{
    return m_runs.isEmpty() ? kA4 : m_runs.last().size;
}
