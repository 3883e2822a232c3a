// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QVector>

// The sizes of a document's pages, in points, kept as runs of pages of one size: most
// documents have a few sizes, so a list of any length costs a few runs.
class PageSizeList
{
public:
    struct Run
    {
        int first = 0; // the run's first page
        int count = 0;
        QSizeF size;
    };

    // Adds the next page; an empty or invalid size is taken as A4.
    void append(const QSizeF &size);
    int count() const { return m_runs.isEmpty() ? 0 : m_runs.last().first + m_runs.last().count; }
    bool isEmpty() const { return m_runs.isEmpty(); }
    QSizeF at(int page) const;
    // The size of the last page; A4 without pages.
    QSizeF last() const;
    const QVector<Run> &runs() const { return m_runs; }
    // The index of the run holding `page`.
    int runOf(int page) const;

private:
    QVector<Run> m_runs;
};
