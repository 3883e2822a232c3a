#pragma once

#include "model/pageindexlist.h"

#include <QString>
#include <QVector>

// The custom page list as the settings dialog reads it: items separated by a comma
// ("," or the full-width "，"); an item is a page number or two joined by a hyphen or
// one or two em dashes ("1,3,5-9"). Numbers are 1-based without leading zeros; a range
// may be written backwards and always gives its pages in ascending order.
class CliPageList
{
public:
    // False with *error when `text` is not such a list; the list is then empty.
    bool parse(const QString &text, QString *error);

    QString text() const { return m_text; }
    // The highest page number the list names (0 for an empty list).
    int lastPage() const;
    // 0-based indices in the order written, duplicates kept. Check lastPage() against
    // the document first: a range is expanded page by page.
    PageIndexList indices() const;

private:
    struct Range
    {
        int first;
        int last;
    };
    QString m_text;
    QVector<Range> m_ranges;
};
