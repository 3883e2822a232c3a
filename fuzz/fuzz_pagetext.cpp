// SPDX-License-Identifier: GPL-3.0-or-later
// The custom page grammar against a reference written here from its rules, without
// regular expressions: suffixes, the item grammar, the chain of ranges, the split at both
// commas, em dashes as range dashes, the seven-digit cut and the check against the page
// count. Every input goes through the grammar itself; a sample of them also through the
// settings dialog, to see that the dialog keeps to it. Any disagreement in the validity
// or the page list is a fault.
#include "fuzzsupport.h"

#include "dialog/kxpdfbackgrounddlg.h"
#include "record/pagerangetext.h"

#include "fakeview.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "scripteddialogservice.h"
#include "testhostconfig.h"

#include "shell/ikview.h"
#include "shell/kxmainwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QChar kEmDash(0x2014);
const QChar kWideComma(0xFF0C);

namespace Reference {

bool nonZeroDigit(QChar c)
{
    return c >= QLatin1Char('1') && c <= QLatin1Char('9');
}
bool asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// What the item grammar calls a digit after the first one: any decimal digit of Unicode.
bool anyDigit(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit;
}
bool comma(QChar c)
{
    return c == QLatin1Char(',') || c == kWideComma;
}

bool refusedSuffix(const QString &t)
{
    const QString wide(kWideComma);
    for (const QString &s : {QStringLiteral("-"), QStringLiteral(","), QStringLiteral("-,"), QStringLiteral(",-"), wide,
                             QStringLiteral("-") + wide, wide + QStringLiteral("-")}) {
        if (t.endsWith(s))
            return true;
    }
    return false;
}

// Ends of a page number starting at i (empty when none starts there).
std::vector<int> numberEnds(const QString &t, int i)
{
    std::vector<int> ends;
    if (i < t.size() && nonZeroDigit(t[i])) {
        int e = i + 1;
        ends.push_back(e);
        while (e < t.size() && anyDigit(t[e]))
            ends.push_back(++e);
    }
    return ends;
}

// The text is a sequence of items "number [dash] [comma] [number]", where dash is a
// hyphen or one or two em dashes; decided from the end backwards.
bool matchesItems(const QString &t)
{
    const int n = t.size();
    std::vector<char> ok(size_t(n) + 1, 0);
    ok[size_t(n)] = 1;
    for (int i = n - 1; i >= 0; --i) {
        for (int e : numberEnds(t, i)) {
            std::vector<int> afterDash{e};
            if (e < n && (t[e] == QLatin1Char('-') || t[e] == kEmDash))
                afterDash.push_back(e + 1);
            if (e + 1 < n && t[e] == kEmDash && t[e + 1] == kEmDash)
                afterDash.push_back(e + 2);
            for (int d : afterDash) {
                std::vector<int> afterComma{d};
                if (d < n && comma(t[d]))
                    afterComma.push_back(d + 1);
                for (int c : afterComma) {
                    std::vector<int> afterNumber = numberEnds(t, c);
                    afterNumber.push_back(c);
                    for (int m : afterNumber)
                        ok[size_t(i)] |= ok[size_t(m)];
                }
            }
        }
    }
    return ok[0];
}

// A page number (ASCII, first digit 1-9), a hyphen, a page number and a hyphen, anywhere.
bool hasChainOfRanges(const QString &t)
{
    const int n = t.size();
    auto number = [&](int i) {
        if (i >= n || !nonZeroDigit(t[i]))
            return -1;
        while (i < n && asciiDigit(t[i]))
            ++i;
        return i;
    };
    for (int i = 0; i < n; ++i) {
        const int a = number(i);
        if (a < 0 || a >= n || t[a] != QLatin1Char('-'))
            continue;
        const int b = number(a + 1);
        if (b >= 0 && b < n && t[b] == QLatin1Char('-'))
            return true;
    }
    return false;
}

bool passesPatterns(const QString &t)
{
    return !t.isEmpty() && !refusedSuffix(t) && matchesItems(t) && !hasChainOfRanges(t);
}

int value(const QString &piece)
{
    const QString cut = piece.left(7);
    if (cut.isEmpty())
        return 0;
    int v = 0;
    for (QChar c : cut) {
        if (!asciiDigit(c))
            return 0;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Ranges stop one page past the end: that entry already refuses the text.
std::vector<int32_t> parse(const QString &t, int count)
{
    std::vector<int32_t> out;
    QStringList parts;
    QString current;
    for (QChar c : t) {
        if (comma(c)) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    for (const QString &part : parts) {
        QString dashed;
        for (int i = 0; i < part.size(); ++i) {
            if (part[i] == kEmDash) {
                if (i + 1 < part.size() && part[i + 1] == kEmDash)
                    ++i;
                dashed += QLatin1Char('-');
            } else {
                dashed += part[i];
            }
        }
        const QStringList pieces = dashed.split(QLatin1Char('-'));
        if (pieces.size() == 2) {
            const int a = value(pieces[0]), b = value(pieces[1]);
            for (int p = std::min(a, b); p <= std::max(a, b); ++p) {
                out.push_back(p - 1);
                if (p > count)
                    break;
            }
        } else {
            out.push_back(value(part) - 1);
        }
    }
    return out;
}

bool valid(const QString &t, int count)
{
    if (!passesPatterns(t))
        return false;
    for (int32_t i : parse(t, count)) {
        if (i < 0 || i >= count)
            return false;
    }
    return true;
}

} // namespace Reference

// Input bytes to text: most bytes pick a character the grammar cares about, so the
// fuzzer spends its time near the rules; 0xF0 and above take the next two bytes as any
// UTF-16 unit.
const QChar kAlphabet[16] = {QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3'), QLatin1Char('0'),
                             QLatin1Char('5'), QLatin1Char('9'), QLatin1Char('-'), QLatin1Char('-'),
                             QLatin1Char(','), QLatin1Char(','), kEmDash,          kEmDash,
                             kWideComma,       QChar(0xFF13),    QLatin1Char(' '), QChar(0x0663)};
constexpr int kMaxChars = 64;

QString textOf(const uint8_t *data, size_t size)
{
    QString text;
    for (size_t i = 0; i < size && text.size() < kMaxChars; ++i) {
        if (data[i] >= 0xF0 && i + 2 < size) {
            text += QChar(ushort(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        } else {
            text += kAlphabet[data[i] % 16];
        }
    }
    return text;
}

QByteArray seedOf(int pages, const QString &text)
{
    QByteArray bytes(1, char(pages - 1));
    for (QChar c : text) {
        int k = 0;
        while (k < 16 && kAlphabet[k] != c)
            ++k;
        bytes += char(k < 16 ? k : 14);
    }
    return bytes;
}

QString shown(const QString &t)
{
    QString out;
    for (QChar c : t)
        out += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

QString listText(const std::vector<int32_t> &list)
{
    QStringList items;
    for (int32_t i : list)
        items << QString::number(i);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

struct Host
{
    Host()
    {
        config.set(QStringLiteral("Style"), QStringLiteral("DpiScale"), 1.0);
        document.pages = 10;
        core.setDocument(&document);
        dialogs = ComPtr<ScriptedDialogService>::adopt(new ScriptedDialogService);
        core.setDialogs(dialogs.get());
        view.document = &document;
        window.setActiveCoreView(&view);
        openDialog(10);
    }

    // The dialog reads the document's page count once, when it opens: a count of its own
    // takes a dialog of its own.
    void openDialog(int pages)
    {
        document.pages = pages;
        dialogPages = pages;
        // The dialog of the last count is closed first, as the command closes one: its
        // teardown is looked at for leaks with the rest.
        dialog.reset();
        dialog = std::make_unique<KxPdfBackGroundDlg>(nullptr, AddMode, nullptr);
        input = dialog->findChild<QLineEdit *>(QStringLiteral("inputpage"));
        if (!input)
            FuzzSupport::fault(QStringLiteral("the dialog has no inputpage"));
        // Each text is checked by the calls below; the dialog's own reaction (a preview)
        // is not what this program looks at.
        input->blockSignals(true);
    }

    TestHostConfig config;
    RecordingPdfCore core;
    RecordingPdfDocument document;
    ComPtr<ScriptedDialogService> dialogs;
    FakeView view;
    KxMainWindow window;
    std::unique_ptr<KxPdfBackGroundDlg> dialog;
    QLineEdit *input = nullptr;
    int dialogPages = 0;
};

QApplication *g_app = nullptr;
Host *g_host = nullptr;

// The host, then the application, while Qt's own globals are still there. An application
// left to the end of the program is destroyed after Qt's font cache has gone: the cache,
// its fonts and fontconfig's fallback patterns under them then stay, and LeakSanitizer
// reports those patterns' parts (some 40 KB) as lost, as fontconfig links them by offsets.
void tearDown()
{
    delete g_host;
    g_host = nullptr;
    delete g_app;
    g_app = nullptr;
}

std::vector<int32_t> dialogList()
{
    const PageIndexList &list = g_host->dialog->pageIndexList();
    return std::vector<int32_t>(list.cbegin(), list.cend());
}

void writeSeeds()
{
    const QString d(kEmDash), w(kWideComma);
    const QStringList texts = {QStringLiteral("1-1"),
                               QStringLiteral("1,3,5-9"),
                               QStringLiteral("9-5"),
                               "3" + w + "5",
                               "5" + d + "9",
                               "5" + d + d + "9",
                               QStringLiteral("2-4,3"),
                               QStringLiteral("10"),
                               QStringLiteral("1-3-5"),
                               "1" + d + "5" + d + "9",
                               QStringLiteral("1-,5"),
                               QStringLiteral("12345678"),
                               QStringLiteral("1-9999999"),
                               QStringLiteral("01")};
    int n = 0;
    for (const QString &t : texts)
        FuzzSupport::writeSeed(qPrintable(QStringLiteral("text-%1").arg(++n)), seedOf(10, t));
}

// One input in this many also goes through the dialog, which is slow beside the grammar.
constexpr unsigned kDialogSample = 16;

void checkGrammar(const QString &text, int pages, const std::vector<int32_t> &parsed, bool expected)
{
    const PageIndexList list = PageRangeText::pages(text, pages);
    if (std::vector<int32_t>(list.cbegin(), list.cend()) != parsed)
        FuzzSupport::fault(QStringLiteral("pages of \"%1\" (%2 pages): grammar %3, reference %4")
                               .arg(shown(text))
                               .arg(pages)
                               .arg(listText(std::vector<int32_t>(list.cbegin(), list.cend())), listText(parsed)));
    if (PageRangeText::matchesGrammar(text) != Reference::passesPatterns(text))
        FuzzSupport::fault(QStringLiteral("shape of \"%1\": grammar and reference disagree").arg(shown(text)));
    if (PageRangeText::isValid(text, pages) != expected)
        FuzzSupport::fault(QStringLiteral("\"%1\" (%2 pages): grammar says %3, reference %4")
                               .arg(shown(text))
                               .arg(pages)
                               .arg(expected ? "invalid" : "valid", expected ? "valid" : "invalid"));
}

void checkDialog(const QString &text, int pages, const std::vector<int32_t> &parsed, bool expected)
{
    if (g_host->dialogPages != pages)
        g_host->openDialog(pages);
    g_host->document.clearCalls();

    // Parsing alone, as the update mode runs it on a stored text.
    g_host->input->setText(text);
    g_host->dialog->parseInputPages();
    if (dialogList() != parsed)
        FuzzSupport::fault(QStringLiteral("parse of \"%1\" (%2 pages): dialog %3, reference %4")
                               .arg(shown(text))
                               .arg(pages)
                               .arg(listText(dialogList()), listText(parsed)));

    // Validation, from a known list: a text refused by the patterns leaves it alone.
    g_host->input->setText(QStringLiteral("3,1"));
    g_host->dialog->parseInputPages();
    g_host->input->setText(text);
    const bool valid = g_host->dialog->isInputPagesValid();
    if (valid != expected)
        FuzzSupport::fault(QStringLiteral("\"%1\" (%2 pages): dialog says %3, reference %4")
                               .arg(shown(text))
                               .arg(pages)
                               .arg(valid ? "valid" : "invalid", expected ? "valid" : "invalid"));
    const std::vector<int32_t> list = Reference::passesPatterns(text) ? parsed : std::vector<int32_t>{2, 0};
    if (dialogList() != list)
        FuzzSupport::fault(QStringLiteral("list after validating \"%1\" (%2 pages): dialog %3, reference %4")
                               .arg(shown(text))
                               .arg(pages)
                               .arg(listText(dialogList()), listText(list)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    g_app = new QApplication(*argc, *argv);
    g_host = new Host;
    writeSeeds();
    // Registered once the dialog has used fonts, so it runs before Qt's font cache goes.
    std::atexit(tearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int pages = 1 + data[0] % 40;
    const QString text = textOf(data + 1, size - 1);
    const std::vector<int32_t> parsed = Reference::parse(text, pages);
    const bool expected = Reference::valid(text, pages);
    checkGrammar(text, pages, parsed, expected);
    static unsigned inputs = 0;
    if (inputs++ % kDialogSample == 0)
        checkDialog(text, pages, parsed, expected);
    return 0;
}
