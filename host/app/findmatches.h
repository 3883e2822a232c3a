// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QVector>

// The matches of a text search as pages report them, in document order, and the one the
// user is on. Next and previous go round: after the last match comes the first.
class FindMatches
{
public:
    struct Match
    {
        int page = -1;
        int index = -1; // on its page
    };

    void clear();
    // Page `page` searched: its matches (points from its top-left corner), its size.
    void addPage(int page, const QVector<QRectF> &rects, const QSizeF &pageSize);

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The current match's number in document order, from 1; 0 without one.
    int currentNumber() const;
    Match current() const { return m_current; }
    bool hasCurrent() const { return m_current.page >= 0; }
    // Makes the first match at or after page `page` current (going round); false without matches.
    bool goToFirstFrom(int page);
    // One match on, or back; going round at either end. False without matches.
    bool next();
    bool previous();

    // The pages with matches, in order.
    QList<int> pages() const { return m_pages.keys(); }
    QVector<QRectF> rectsOn(int page) const { return m_pages.value(page).rects; }
    QSizeF pageSize(int page) const { return m_pages.value(page).size; }
    QRectF currentRect() const;

private:
    struct Page
    {
        QVector<QRectF> rects;
        QSizeF size;
    };

    QMap<int, Page> m_pages; // only pages with matches, by page
    int m_count = 0;
    Match m_current;
};
