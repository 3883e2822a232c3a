#include "pagerangetext.h"

#include <QRegExp>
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
    static const QString endings[] = {
        QStringLiteral("-"),  QStringLiteral(","),  QStringLiteral("-,"), QStringLiteral(",-"),
        QString(kWideComma),  QStringLiteral("-") + kWideComma,         QString(kWideComma) + QStringLiteral("-")};
    return std::any_of(std::begin(endings), std::end(endings),
                       [&text](const QString &ending) { return text.endsWith(ending, Qt::CaseSensitive); });
}

// The items of the text with every em-dash range mark made a hyphen.
QStringList items(const QString &text)
{
    QStringList parts = text.split(QRegExp(QStringLiteral("[,\\xff0c]")), Qt::KeepEmptyParts);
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
    if (text.isEmpty() || hasRefusedEnding(text))
        return false;
    // \d after the first digit is any decimal digit: such a number passes here and reads as 0 later.
    QRegExp grammar(QStringLiteral("^(([1-9]\\d*)(-|(\\x2014){1,2})?[,\\xff0c]?([1-9]\\d*)?)*$"), Qt::CaseSensitive,
                    QRegExp::RegExp);
    if (!grammar.exactMatch(text))
        return false;
    QRegExp chain(QStringLiteral("(([1-9]+[0-9]*)+-([1-9]+[0-9]*)+-)+"), Qt::CaseSensitive, QRegExp::RegExp);
    chain.setMinimal(true);
    return chain.indexIn(text, 0) == -1;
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
    return std::all_of(list.cbegin(), list.cend(), [pageCount](int32_t index) { return index >= 0 && index < pageCount; });
}

} // namespace PageRangeText
