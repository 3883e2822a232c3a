// SPDX-License-Identifier: GPL-3.0-or-later
// Finding text in the editor: the find bar over the pages (Ctrl+F), poppler's search on
// a thread of its own, "n of m", next and previous going round (F3, Shift+F3, Return),
// the matches marked on the pages, and a search that starts again or stops when the
// text or the document changes. Help > About too. On documents QPdfWriter writes here
// with known words on known pages.

#include "support/testhostconfig.h"
#include "support/textdocumentfixture.h"
#include "support/windowtesthost.h"

#include "app/aboutdialog.h"
#include "app/editorwindow.h"
#include "app/findbar.h"
#include "app/findhighlight.h"
#include "app/pageview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Page n (0-based) of the small document says these below its "Page n+1".
QVector<TextDocumentFixture::Page> smallDocument()
{
    // Pages left without lines carry just their heading. Matching ignores case and the headings
    // are searched too, so a line added here must not contain "page", or the "on every page" row
    // would count more than 8 matches. Another "alpha" would shift the "n of 3" numbers in several
    // tests.
    QVector<TextDocumentFixture::Page> pages(8);
    pages[1].lines = QStringList{QStringLiteral("The alpha comes early.")};
    pages[2].lines = QStringList{QStringLiteral("GAMMA in capitals.")};
    pages[4].lines = QStringList{QStringLiteral("alpha once"), QStringLiteral("and alpha twice")};
    pages[5].size = QSizeF(842, 595);
    pages[5].lines = QStringList{QStringLiteral("A landscape sheet with delta.")};
    pages[7].lines = QStringList{QStringLiteral("omega at the end")};
    return pages;
}

} // namespace

// One host serves the whole run, while init() and cleanup() give each test function, and each of
// its data rows, a fresh window and a fresh directory. The usual path is open() to write and load
// a document, find() to search it, then checks on the bar's matches and on the view.
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void findsTheWordsOnTheirPages_data();
    void findsTheWordsOnTheirPages();
    void nextAndPreviousGoRound_data();
    void nextAndPreviousGoRound();
    void searchStartsFromTheCurrentPage();
    void matchesAreMarkedOnThePage();
    void longDocumentSearchedWithoutHoldingTheWindow();
    void newTextOrDocumentStopsTheSearch();
    void escapeClosesTheBar();
    void aboutNamesVersionLicenceAndLibraries();

private:
    // Asked from the host each time instead of being stored, because the window is replaced
    // between tests.
    EditorWindow *window() const { return m_host.window(); }
    FindBar *bar() const { return window()->findBar(); }
    void open(const QVector<TextDocumentFixture::Page> &pages, const QString &name = QStringLiteral("find.pdf"));
    // Opens the bar with Ctrl+F, types `text` and waits for the search to end.
    void find(const QString &text);
    // The 0-based page of every match, in document order.
    QVector<int> matchPages() const;

    // Declared before m_host, so it is constructed first and destroyed last.
    TestHostConfig m_config;
    WindowTestHost m_host;
    // A pointer, so that each test can replace the directory; resetting it deletes the directory
    // with the documents written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFind::initTestCase()
{
    m_host.start();
}

void TestFind::cleanupTestCase()
{
    m_host.stop();
}

void TestFind::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(m_host.showNewWindow());
}

void TestFind::cleanup()
{
    // The window goes before the directory that holds the document it had open.
    m_host.closeWindow();
    m_dir.reset();
}

void TestFind::open(const QVector<TextDocumentFixture::Page> &pages, const QString &name)
{
    const QString path = m_dir->filePath(name);
    QVERIFY(TextDocumentFixture::write(path, pages));
    QVERIFY(window()->openFile(path));
    // Waits until the pages are drawn, since the tests go on to read the current page and, in one
    // case, the pixels of the viewport.
    QTRY_VERIFY(window()->pageView()->isRenderingIdle());
}

void TestFind::find(const QString &text)
{
    // Sent to the window, not to the bar, so the shortcut itself is tested, and the next two
    // checks make sure that the typing will land in the text field.
    QTest::keySequence(window(), QKeySequence::Find);
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->textEdit()->hasFocus());
    QSignalSpy finished(bar(), &FindBar::searchFinished);
    QTest::keyClicks(bar()->textEdit(), text);
    // Waits on the bar's state and not on one end of a search, because the text is typed letter by
    // letter and changes with each key.
    QTRY_VERIFY(!bar()->isSearching());
}

QVector<int> TestFind::matchPages() const
{
    QVector<int> pages;
    // A page is appended once for each rectangle on it, so "alpha" gives 1, 4, 4 and the length
    // can be compared with the total count.
    for (int page : bar()->matches().pages()) {
        for (int i = 0; i < bar()->matches().rectsOn(page).size(); ++i)
            pages.append(page);
    }
    return pages;
}

void TestFind::findsTheWordsOnTheirPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("pages");
    QTest::addColumn<QString>("status");
    // The page numbers are 0-based. The status starts at 1 because a newly opened document stands
    // at its first page, so the first match is the current one.
    QTest::newRow("on two pages, twice on one") << "alpha" << QVector<int>{1, 4, 4} << "1 of 3";
    QTest::newRow("case ignored") << "gamma" << QVector<int>{2} << "1 of 1";
    QTest::newRow("on a landscape page") << "delta" << QVector<int>{5} << "1 of 1";
    QTest::newRow("on the last page") << "omega" << QVector<int>{7} << "1 of 1";
    QTest::newRow("on every page") << "Page" << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7} << "1 of 8";
    QTest::newRow("two words") << "alpha twice" << QVector<int>{4} << "1 of 1";
    // No match gives an empty list and a count of 0, and the status is a text of its own instead
    // of "0 of 0".
    QTest::newRow("nowhere") << "zeta" << QVector<int>{} << "Not found";
}

void TestFind::findsTheWordsOnTheirPages()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, pages);
    QFETCH(QString, status);
    open(smallDocument());
    find(text);
    QCOMPARE(matchPages(), pages);
    QCOMPARE(bar()->matches().count(), pages.size());
    QCOMPARE(bar()->statusText(), status);
    // The label the user sees must agree with what statusText() reports.
    QCOMPARE(bar()->findChild<QLabel *>(QStringLiteral("findStatus"))->text(), status);
}

void TestFind::nextAndPreviousGoRound_data()
{
    QTest::addColumn<QString>("how"); // the keys, or the buttons
    QTest::newRow("F3 and Shift+F3") << "F3";
    QTest::newRow("Return and Shift+Return") << "Return";
    QTest::newRow("the arrows") << "buttons";
}

void TestFind::nextAndPreviousGoRound()
{
    QFETCH(QString, how);
    open(smallDocument());
    find(QStringLiteral("alpha"));
    // One step in either direction by the means the row names, so that the same sequence of
    // expected states serves keys and buttons alike.
    const auto step = [&](bool forward) {
        if (how == QLatin1String("F3"))
            QTest::keySequence(window(), forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3));
        else if (how == QLatin1String("Return"))
            QTest::keyClick(bar()->textEdit(), Qt::Key_Return, forward ? Qt::NoModifier : Qt::ShiftModifier);
        else
            bar()
                ->findChild<QToolButton *>(forward ? QStringLiteral("findNextButton")
                                                   : QStringLiteral("findPreviousButton"))
                ->click();
    };
    // "alpha" is on page 2 and twice on page 5: forward round to the first, back round to the last.
    const QVector<std::pair<bool, QString>> steps{{true, QStringLiteral("2 of 3")},  {true, QStringLiteral("3 of 3")},
                                                  {true, QStringLiteral("1 of 3")},  {false, QStringLiteral("3 of 3")},
                                                  {false, QStringLiteral("2 of 3")}, {false, QStringLiteral("1 of 3")}};
    // Indexed by the match number, which counts from 1, so entry 0 is a filler. Number 1 is on
    // page 1, numbers 2 and 3 are both on page 4.
    const QVector<int> pageOf{-1, 1, 4, 4};
    // The steps build on each other, starting from "1 of 3" as find() leaves it: forward to 2, 3
    // and round to 1, then back round to 3, 2 and 1. Their order cannot be changed without
    // changing the expected texts.
    for (const auto &[forward, status] : steps) {
        step(forward);
        QCOMPARE(bar()->statusText(), status);
        const int number = bar()->matches().currentNumber();
        QCOMPARE(bar()->matches().current().page, pageOf.at(number));
        // The view went to the match.
        QCOMPARE(window()->pageView()->currentPage(), pageOf.at(number));
    }
}

void TestFind::searchStartsFromTheCurrentPage()
{
    open(smallDocument());
    // Has to come before find(), because the search takes its starting point from the page shown.
    // From page 3 the match on page 1 is passed over, yet it still counts in the numbering.
    window()->pageView()->goToPage(3);
    QCOMPARE(window()->pageView()->currentPage(), 3);
    find(QStringLiteral("alpha"));
    // The first match at or after page 4 is the second of the document.
    QCOMPARE(bar()->statusText(), QStringLiteral("2 of 3"));
    QCOMPARE(bar()->matches().current().page, 4);
}

void TestFind::matchesAreMarkedOnThePage()
{
    open(smallDocument());
    // Brings the page with two matches into view, so that both can be checked in one viewport.
    window()->pageView()->goToPage(4);
    // Takes a new picture at each call, so it can be used before and after the bar closes. The
    // rectangle must lie inside the viewport, as pixels are read without a bounds check.
    const auto marked = [&](const QRect &rect) {
        const QImage shot = window()->pageView()->viewport()->grab().toImage();
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c(shot.pixel(x, y));
                // Yellow or orange laid over the white page.
                count += c.red() > 200 && c.blue() < 180 && c.green() > 90 ? 1 : 0;
            }
        }
        // A quarter is enough, because dark letters cover part of the mark. A rectangle of 40 by
        // 12 has 480 pixels, so more than 120 must be coloured. Plain white fails on its high
        // blue, black text on its low red.
        return count > rect.width() * rect.height() / 4;
    };
    auto *highlight = window()->pageView()->viewport()->findChild<FindHighlight *>();
    QVERIFY(highlight);
    find(QStringLiteral("alpha"));
    QCOMPARE(bar()->matches().current().page, 4);
    // A copy, so the rectangles can still be used once the bar has closed and dropped its matches.
    const QVector<QRectF> rects = bar()->matches().rectsOn(4);
    QCOMPARE(rects.size(), 2);
    for (const QRectF &match : rects) {
        // Matches are kept relative to their page, so the highlight has to map them to where that
        // page is now shown.
        const QRect shown = highlight->matchRectInViewport(4, match);
        QVERIFY(window()->pageView()->viewport()->rect().contains(shown));
        QVERIFY2(marked(shown), "a match is not marked");
    }
    // Closed, the marks go.
    const QRect first = highlight->matchRectInViewport(4, rects.first());
    bar()->closeBar();
    QVERIFY(!marked(first));
}

void TestFind::longDocumentSearchedWithoutHoldingTheWindow()
{
    QVector<TextDocumentFixture::Page> pages(600);
    // The word is on the last page, so the search has to go through all 600 before it can find it.
    pages[599].lines = QStringList{QStringLiteral("needle")};
    open(pages, QStringLiteral("long.pdf"));
    QTest::keySequence(window(), QKeySequence::Find);
    // Typing returns at once: the pages are searched while the window goes on.
    bar()->textEdit()->setText(QStringLiteral("needle"));
    QVERIFY(bar()->isSearching());
    QVERIFY(bar()->statusText().startsWith(QStringLiteral("Searching")));
    bool eventHandledWhileSearching = false;
    // A zero timer fires as soon as the event loop runs, which first happens in the wait below.
    // The flag becomes true only if the search is still going then, which shows that the window
    // handles events meanwhile.
    QTimer::singleShot(0, window(), [&] { eventHandledWhileSearching = bar()->isSearching(); });
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isSearching(), 60000);
    QVERIFY(eventHandledWhileSearching);
    QCOMPARE(matchPages(), QVector<int>{599});
    QCOMPARE(bar()->statusText(), QStringLiteral("1 of 1"));
    QCOMPARE(window()->pageView()->currentPage(), 599);
}

void TestFind::newTextOrDocumentStopsTheSearch()
{
    // Indexes 0 to 399 alternate between the two words, so each word has exactly 200 matches. A
    // leftover from the search for "odd" would show as a higher count or as a page with an odd
    // index.
    QVector<TextDocumentFixture::Page> pages(400);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].lines = QStringList{i % 2 ? QStringLiteral("odd page") : QStringLiteral("even page")};
    open(pages, QStringLiteral("long.pdf"));
    QTest::keySequence(window(), QKeySequence::Find);
    bar()->textEdit()->setText(QStringLiteral("odd"));
    QVERIFY(bar()->isSearching());
    // Changed while the first search runs: only the new text's matches arrive.
    bar()->textEdit()->setText(QStringLiteral("even"));
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isSearching(), 60000);
    QCOMPARE(bar()->matches().count(), 200);
    for (int page : bar()->matches().pages())
        QVERIFY2(page % 2 == 0, qPrintable(QString::number(page)));

    // The document goes while a search runs: nothing of it stays, nothing more arrives.
    bar()->textEdit()->setText(QStringLiteral("odd"));
    QVERIFY(bar()->isSearching());
    QVERIFY(window()->closeDocument());
    // Checked with no event loop run in between, so closing the document must itself end the
    // search and empty the matches.
    QVERIFY(!bar()->isSearching());
    QVERIFY(bar()->matches().isEmpty());
    QVERIFY(!bar()->findAction()->isEnabled());
    // Runs the event loop for a while, so that a late result from the search thread would be
    // delivered and show up in the check below.
    QTest::qWait(200);
    QVERIFY(bar()->matches().isEmpty());
}

void TestFind::escapeClosesTheBar()
{
    open(smallDocument());
    find(QStringLiteral("alpha"));
    QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
    QVERIFY(bar()->isHidden());
    QVERIFY(bar()->matches().isEmpty());
    QVERIFY(window()->pageView()->hasFocus());
    // Ctrl+F again: the text is still there, selected, and searched again.
    QTest::keySequence(window(), QKeySequence::Find);
    QCOMPARE(bar()->textEdit()->selectedText(), QStringLiteral("alpha"));
    // Escape emptied the matches, so this status has to come from a new search, which ends some
    // time after the key press.
    QTRY_COMPARE(bar()->statusText(), QStringLiteral("1 of 3"));
}

void TestFind::aboutNamesVersionLicenceAndLibraries()
{
    QString version;
    QString licence;
    QString libraries;
    // Queued before the action is triggered, because the modal dialog holds up the code below
    // until it is closed. The timer fires inside the dialog's own event loop, copies the texts and
    // closes it. If no such dialog is active, the texts stay empty and the checks fail.
    QTimer::singleShot(0, window(), [&] {
        auto *about = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        if (!about)
            return;
        version = about->findChild<QLabel *>(QStringLiteral("aboutVersion"))->text();
        licence = about->findChild<QLabel *>(QStringLiteral("aboutLicence"))->text();
        libraries = about->findChild<QLabel *>(QStringLiteral("aboutLibraries"))->text();
        about->reject();
    });
    window()->findChild<QAction *>(QStringLiteral("aboutAction"))->trigger();
    QVERIFY2(version.contains(QStringLiteral(PDFBG_VERSION)), qPrintable(version));
    QVERIFY2(licence.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(licence));
    // qVersion() gives the Qt loaded at run time, which can differ from the one compiled against.
    QVERIFY2(libraries.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())), qPrintable(libraries));
    // The versions of the libraries loaded, as the tools of the same installation say.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--version")});
    QVERIFY(qpdf.waitForFinished(20000));
    // The first line of the output ends with the version, so its last word is what the dialog must
    // show after "qpdf ".
    const QString qpdfVersion = QString::fromUtf8(qpdf.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(libraries.contains(QStringLiteral("qpdf ") + qpdfVersion.section(QLatin1Char(' '), -1)),
             qPrintable(libraries + QStringLiteral(" / ") + qpdfVersion));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {QStringLiteral("-v")});
    QVERIFY(pdfinfo.waitForFinished(20000));
    // Read from standard error, where pdfinfo prints its version, unlike qpdf above.
    const QString popplerVersion = QString::fromUtf8(pdfinfo.readAllStandardError()).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(libraries.contains(QStringLiteral("poppler-qt") + QString::number(QT_VERSION_MAJOR) + QLatin1Char(' ')
                                + popplerVersion.section(QLatin1Char(' '), -1)),
             qPrintable(libraries + QStringLiteral(" / ") + popplerVersion));
}

// A full QApplication is needed here, as the tests show widgets and send them keys.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
