// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagerangetext.h"

#include <algorithm>

namespace {

constexpr int kNumberDigits = 7;
const QChar kEmDash(0x2014);
const QChar kWideComma(0xFF0C);

// A page number of the text: its first seven characters, ASCII digits only; anything
// else (empty, a letter, another script's digits) reads as 0.
int pageNumber(const QString &piece)
{
    const QString digits = piece.left(kNumberDigits);
    if (digits.isEmpty())
        return 0;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool hasRefusedEnding(const QString &text)
{
    static const QString endings[] = {QStringLiteral("-"),
                                      QStringLiteral(","),
                                      QStringLiteral("-,"),
                                      QStringLiteral(",-"),
                                      QString(kWideComma),
                                      QStringLiteral("-") + kWideComma,
                                      QString(kWideComma) + QStringLiteral("-")};
    return std::any_of(std::begin(endings), std::end(endings),
                       [&text](const QString &ending) { return text.endsWith(ending, Qt::CaseSensitive); });
}

bool isComma(QChar c)
{
    return c == QLatin1Char(',') || c == kWideComma;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The shape of the text, read left to right: page numbers (a digit 1-9, then any decimal
// digits, of any script), each followed by an optional range dash ("-", "—" or "——") and
// an optional comma, until the text ends. No regular expression: QRegExp's engine cache
// has crashed the editor at exit, and QRegularExpression reads surrogate pairs as one
// character where the grammar reads UTF-16 units.
bool hasItemShape(const QString &text)
{
    int pos = 0;
    const int n = text.size();
    while (pos < n) {
        if (text[pos] < QLatin1Char('1') || text[pos] > QLatin1Char('9'))
            return false;
        while (pos < n && text[pos].isDigit())
            ++pos;
        if (pos < n && text[pos] == QLatin1Char('-')) {
            ++pos;
        } else {
            for (int dashes = 0; dashes < 2 && pos < n && text[pos] == kEmDash; ++dashes)
                ++pos;
        }
        if (pos < n && isComma(text[pos]))
            ++pos;
    }
    return true;
}

// Two ranges chained, "1-3-": an ASCII page number, a hyphen, another, a hyphen, anywhere
// in the text (the first number may start inside a longer run of digits).
bool hasChainedRanges(const QString &text)
{
    const int n = text.size();
    // Whether an ASCII number with a digit 1-9 somewhere in it ends just before `hyphen`.
    auto numberBefore = [&text](int hyphen) {
        for (int i = hyphen - 1; i >= 0 && isAsciiDigit(text[i]); --i) {
            if (text[i] != QLatin1Char('0'))
                return true;
        }
        return false;
    };
    for (int hyphen = 0; hyphen < n; ++hyphen) {
        if (text[hyphen] != QLatin1Char('-') || !numberBefore(hyphen))
            continue;
        int next = hyphen + 1;
        if (next >= n || text[next] < QLatin1Char('1') || text[next] > QLatin1Char('9'))
            continue;
        while (next < n && isAsciiDigit(text[next]))
            ++next;
        if (next < n && text[next] == QLatin1Char('-'))
            return true;
    }
    return false;
}

// One item of the text as written: pages low..high (1-based; 0 where a number is not one),
// a single page being low == high with `range` false.
struct Span
{
    int low = 0;
    int high = 0;
    bool range = false;
};

// An item with every em-dash range mark made a hyphen.
QString normalizedItem(QString part)
{
    const QString emDash(kEmDash);
    part.replace(emDash + emDash, QStringLiteral("-"));
    part.replace(emDash, QStringLiteral("-"));
    return part;
}

// Calls `visit` with each item of the text, in order; a text ending in a comma has an
// empty last item. One item is held at a time, however many the text has.
template <class Visit>
void forEachItem(const QString &text, Visit visit)
{
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isComma(text[i])) {
            visit(normalizedItem(text.mid(start, i - start)));
            start = i + 1;
        }
    }
}

// An item as its two ends; a single page is a range of one. False for an item
// without a range mark.
bool rangeEnds(const QString &item, int *low, int *high)
{
    const int hyphen = item.indexOf(QLatin1Char('-'));
    if (hyphen < 0 || item.indexOf(QLatin1Char('-'), hyphen + 1) >= 0)
        return false;
    const int a = pageNumber(item.left(hyphen)), b = pageNumber(item.mid(hyphen + 1));
    *low = std::min(a, b);
    *high = std::max(a, b);
    return true;
}

Span spanOf(const QString &item)
{
    int low = 0, high = 0;
    if (rangeEnds(item, &low, &high))
        return {low, high, true};
    // Only the first seven characters are read, and any dash among them makes the
    // number 0: hyphens stand in for em dashes here too.
    const int page = pageNumber(item);
    return {page, page, false};
}

} // namespace

namespace PageRangeText {

bool matchesGrammar(const QString &text)
{
    return !text.isEmpty() && !hasRefusedEnding(text) && hasItemShape(text) && !hasChainedRanges(text);
}

PageIndexList pages(const QString &text, int pageCount)
{
    PageIndexList list;
    forEachItem(text, [&](const QString &item) {
        const Span span = spanOf(item);
        if (!span.range) {
            list.append(span.low - 1);
            return;
        }
        for (int page = span.low; page <= span.high; ++page) {
            list.append(page - 1);
            if (page > pageCount)
                break;
        }
    });
    return list;
}

std::vector<int32_t> distinctPages(const QString &text, int pageCount)
{
    std::vector<std::pair<int, int>> inside; // 0-based, clamped to the document
    forEachItem(text, [&](const QString &item) {
        const Span span = spanOf(item);
        const int first = std::max(span.low, 1) - 1;
        const int last = std::min(span.high, pageCount) - 1;
        if (first <= last)
            inside.emplace_back(first, last);
    });
    std::sort(inside.begin(), inside.end());
    std::vector<int32_t> out;
    int next = 0; // the first page not yet given
    for (const auto &[first, last] : inside) {
        for (int page = std::max(first, next); page <= last; ++page)
            out.push_back(page);
        next = std::max(next, last + 1);
    }
    return out;
}

int highestPage(const QString &text)
{
    int highest = 0;
    forEachItem(text, [&highest](const QString &item) { highest = std::max(highest, spanOf(item).high); });
    return highest;
}

bool isValid(const QString &text, int pageCount, PageIndexList *out)
{
    if (!matchesGrammar(text))
        return false;
    if (out) {
        *out = pages(text, pageCount);
        return std::all_of(out->cbegin(), out->cend(),
                           [pageCount](int32_t index) { return index >= 0 && index < pageCount; });
    }
    // The same answer as every entry of pages() lying in the document, without the list.
    bool valid = true;
    forEachItem(text, [&](const QString &item) {
        const Span span = spanOf(item);
        valid = valid && span.low >= 1 && span.high <= pageCount;
    });
    return valid;
}

} // namespace PageRangeText
