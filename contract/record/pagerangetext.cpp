// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagerangetext.h"

#include <QStringList>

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

// The items of the text with every em-dash range mark made a hyphen.
QStringList items(const QString &text)
{
    QStringList parts{QString()};
    for (QChar c : text) {
        if (isComma(c))
            parts.append(QString());
        else
            parts.last().append(c);
    }
    const QString emDash(kEmDash);
    for (QString &part : parts) {
        part.replace(emDash + emDash, QStringLiteral("-"));
        part.replace(emDash, QStringLiteral("-"));
    }
    return parts;
}

// An item as its two ends; a single page is a range of one. False for an item
// without a range mark.
bool rangeEnds(const QString &item, int *low, int *high)
{
    const QStringList ends = item.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (ends.size() != 2)
        return false;
    const int a = pageNumber(ends.at(0)), b = pageNumber(ends.at(1));
    *low = std::min(a, b);
    *high = std::max(a, b);
    return true;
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
    for (const QString &item : items(text)) {
        int low = 0, high = 0;
        if (rangeEnds(item, &low, &high)) {
            for (int page = low; page <= high; ++page) {
                list.append(page - 1);
                if (page > pageCount)
                    break;
            }
        } else {
            // Only the first seven characters are read, and any dash among them makes the
            // number 0: hyphens stand in for em dashes here too.
            list.append(pageNumber(item) - 1);
        }
    }
    return list;
}

int highestPage(const QString &text)
{
    int highest = 0;
    for (const QString &item : items(text)) {
        int low = 0, high = 0;
        highest = std::max(highest, rangeEnds(item, &low, &high) ? high : pageNumber(item));
    }
    return highest;
}

bool isValid(const QString &text, int pageCount, PageIndexList *out)
{
    if (!matchesGrammar(text))
        return false;
    const PageIndexList list = pages(text, pageCount);
    if (out)
        *out = list;
    return std::all_of(list.cbegin(), list.cend(),
                       [pageCount](int32_t index) { return index >= 0 && index < pageCount; });
}

} // namespace PageRangeText
