/*
 * Turns a typed page list into ranges and the ranges into page indices. parse() splits the text at
 * the commas, and readNumber() and readDash() move one shared position through each item, which is
 * accepted only if that position ends exactly at the item's end. The ranges stay 1-based for
 * lastPage(); indices() alone converts to 0-based.
 */
#include "clipagelist.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr QChar kFullWidthComma(0xFF0C);
constexpr QChar kEmDash(0x2014);
// More digits than any page count has; longer numbers are past the end anyway and must
// not overflow.
constexpr int kMaxDigits = 9;

// ASCII digits only; QChar::isDigit() would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A page number at `pos`: a digit 1-9 and more digits. Advances `pos`; -1 when there is none.
int readNumber(const QString &item, int &pos)
{
    if (pos >= item.size() || !isDigit(item[pos]) || item[pos] == QLatin1Char('0'))
        return -1;
    const int start = pos;
    while (pos < item.size() && isDigit(item[pos]))
        ++pos;
    // Nine digits still fit an int. A longer number becomes 999999999, so lastPage() reports it as
    // a very high page.
    if (pos - start > kMaxDigits)
        return 999999999;
    return item.midRef(start, pos - start).toInt();
}

// A range dash at `pos`: "-", "—" or "——". Advances `pos`.
bool readDash(const QString &item, int &pos)
{
    if (pos < item.size() && item[pos] == QLatin1Char('-')) {
        ++pos;
        return true;
    }
    int dashes = 0;
    // A third em dash is left unread, and the number expected next then fails.
    while (pos < item.size() && item[pos] == kEmDash && dashes < 2) {
        ++pos;
        ++dashes;
    }
    return dashes > 0;
}

} // namespace

// `error` must not be null. Ranges are gathered in a local list and stored only once every item
// has passed, so a failure leaves the object empty.
bool CliPageList::parse(const QString &text, QString *error)
{
    m_text.clear();
    m_ranges.clear();
    const QString hint = QStringLiteral(" (write pages like 1,3,5-9)");
    if (text.isEmpty()) {
        *error = QStringLiteral("--pages: the page list is empty") + hint;
        return false;
    }
    QVector<Range> ranges;
    // Empty parts are kept, so "1,,3" or a trailing comma is refused, not skipped.
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[,%1]").arg(kFullWidthComma)));
    for (const QString &item : items) {
        int pos = 0;
        const int first = readNumber(item, pos);
        int last = first;
        if (first > 0 && pos < item.size())
            last = readDash(item, pos) ? readNumber(item, pos) : -1;
        if (first <= 0 || last <= 0 || pos != item.size()) {
            *error = item.isEmpty() ? QStringLiteral("--pages: \"%1\" has an empty item").arg(text) + hint
                                    : QStringLiteral("--pages: \"%1\" is not a page number or range").arg(item) + hint;
            return false;
        }
        // "9-5" is stored as 5 to 9, which the loop in indices() relies on.
        ranges.append({std::min(first, last), std::max(first, last)});
    }
    m_text = text;
    m_ranges = ranges;
    return true;
}

int CliPageList::lastPage() const
{
    int last = 0;
    for (const Range &r : m_ranges)
        last = std::max(last, r.last);
    return last;
}

// "3,1-2" gives 2, 0, 1.
PageIndexList CliPageList::indices() const
{
    PageIndexList out;
    for (const Range &r : m_ranges) {
        for (int n = r.first; n <= r.last; ++n)
            out.append(n - 1);
    }
    return out;
}
