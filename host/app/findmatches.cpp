// SPDX-License-Identifier: GPL-3.0-or-later
#include "findmatches.h"

// Keeps the matches in a map sorted by page, so numbering and stepping follow document order
// whatever order the pages arrive in. Adding a page leaves the current match alone;
// goToFirstFrom(), next() or previous() picks one.
void FindMatches::clear()
{
    m_pages.clear();
    m_count = 0;
    m_current = Match();
}

void FindMatches::addPage(int page, const QVector<QRectF> &rects, const QSizeF &pageSize)
{
    if (rects.isEmpty())
        return;
    // A page reported again replaces its old matches: with 5 in all, 2 of them here, 3 new ones
    // make 6. A new page takes off 0.
    m_count -= m_pages.value(page).rects.size();
    m_pages.insert(page, Page{rects, pageSize});
    m_count += rects.size();
}

int FindMatches::currentNumber() const
{
    if (!hasCurrent())
        return 0;
    int number = 0;
    // With 2 matches on page 0 and 4 on page 3, index 1 on page 3 is number 2 + 1 + 1 = 4.
    for (auto it = m_pages.cbegin(); it != m_pages.cend() && it.key() < m_current.page; ++it)
        number += it->rects.size();
    return number + m_current.index + 1;
}

bool FindMatches::goToFirstFrom(int page)
{
    if (m_pages.isEmpty())
        return false;
    auto it = m_pages.lowerBound(page);
    if (it == m_pages.end())
        it = m_pages.begin();
    m_current = Match{it.key(), 0};
    return true;
}

bool FindMatches::next()
{
    if (m_pages.isEmpty())
        return false;
    if (!hasCurrent())
        return goToFirstFrom(0);
    if (m_current.index + 1 < m_pages.value(m_current.page).rects.size()) {
        ++m_current.index;
        return true;
    }
    auto it = m_pages.upperBound(m_current.page);
    if (it == m_pages.end())
        it = m_pages.begin();
    // Index 0 exists because addPage() stores no page without matches.
    m_current = Match{it.key(), 0};
    return true;
}

bool FindMatches::previous()
{
    if (m_pages.isEmpty())
        return false;
    if (!hasCurrent()) {
        auto last = std::prev(m_pages.end());
        m_current = Match{last.key(), int(last->rects.size()) - 1};
        return true;
    }
    if (m_current.index > 0) {
        --m_current.index;
        return true;
    }
    auto it = m_pages.lowerBound(m_current.page);
    // The lower bound is the current page itself, so one step back is the page before; the first
    // page wraps to the last.
    it = it == m_pages.begin() ? std::prev(m_pages.end()) : std::prev(it);
    m_current = Match{it.key(), int(it->rects.size()) - 1};
    return true;
}

QRectF FindMatches::currentRect() const
{
    if (!hasCurrent())
        return QRectF();
    return m_pages.value(m_current.page).rects.value(m_current.index);
}
