// SPDX-License-Identifier: GPL-3.0-or-later
// Printing from the editor as viewers print: vector pages with their text, landscape
// pages turned and every page centred on the sheet, a typed page list, Stop leaving no
// file, and windows that keep painting while a job runs. Printed to PDF files, read back
// with poppler's tools and drawn by three renderers.

#include "editorfixture.h"
#include "messageboxcloser.h"

#include "support/modaldialogwatcher.h"
#include "support/renderercheck.h"
#include "support/textdocumentfixture.h"

#include "app/documentprinter.h"
#include "app/editorwindow.h"

#include "pdfcore/pdfdocument.h"

#include <QAction>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The rows of pageListHonoured_data and pageListNamingNoPageSaysSo_data are written out for twelve
// pages: "11-" ends at 12, and "3,13" names one page too many. A change here means changing those
// rows too.
constexpr int kPages = 12;
constexpr int kLandscapePage = 5; // 1-based
// Like the landscape page, numbered as a user types it. init() subtracts one to index its vector,
// so page 7 is pages[6].
constexpr int kSquarePage = 7;

// Waits for the tool to finish, up to a minute, and hands back its standard output alone. Messages
// on standard error are not part of the result.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crashed process has no exit code of its own, so -1 takes its place and a comparison with 0
    // fails.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// The "Page n" of every printed sheet, in order, as pdftotext reads them.
QVector<int> printedPageNumbers(const QString &pdf)
{
    QVector<int> numbers;
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    // pdftotext ends each page with a form feed, so the split gives one piece per sheet and an
    // empty last piece, which matches nothing.
    const QStringList sheets = text.split(QLatin1Char('\f'));
    static const QRegularExpression page(QStringLiteral("Page (\\d+)"));
    for (const QString &sheet : sheets) {
        const QRegularExpressionMatch match = page.match(sheet);
        // Only the first match on a sheet counts. A sheet without one adds nothing, so it shows as
        // a shorter list rather than as a gap.
        if (match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    return numbers;
}

// The image lines of `pdfimages -list` (after its two header lines).
QStringList imagesIn(const QString &pdf)
{
    QStringList lines = QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // mid() past the end gives an empty list, which is how a PDF without images comes out. The
    // callers also read page numbers from the same file, so an absent file cannot pass for one
    // without pictures.
    return lines.mid(2);
}

// A file that cannot be opened gives an empty array, while an empty file gives a 32-byte hash. "No
// file before, no file after" therefore compares equal, and a file that has newly appeared does
// not.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The fixture starts once for the whole run, while init() and cleanup() go around every test and
// every data row, each with a newly written document in an open window. Most tests print through
// the window's printTo(); the stopped job and the lp job call DocumentPrinter directly, since they
// need its callback or its Job. The results are then judged from outside, by reading the files
// that were produced.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void printsVectorPagesWithTheirText();
    void pagesTurnedAndCentred_data();
    void pagesTurnedAndCentred();
    void pageListHonoured_data();
    void pageListHonoured();
    void pageListNamingNoPageSaysSo_data();
    void pageListNamingNoPageSaysSo();
    void printDialogOffersThePageList();
    void stoppedPrintLeavesNoFile_data();
    void stoppedPrintLeavesNoFile();
    void windowKeepsPaintingWhilePrinting();
    void printerGetsTheJobThroughLp_data();
    void printerGetsTheJobThroughLp();

private:
    EditorWindow *window() const { return m_fixture.window(); }
    std::unique_ptr<QPrinter> pdfPrinter(const QString &name) const;
    QString output(const QString &name) const { return m_fixture.filePath(name); }

    EditorFixture m_fixture{EditorFixture::Host::Window};
    QString m_document;
};

void TestPrinting::initTestCase()
{
    QString error;
    // If this fails, Qt Test runs none of the tests, so the fixture's own error text is what
    // explains the empty run.
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestPrinting::cleanupTestCase()
{
    m_fixture.stop();
}

void TestPrinting::init()
{
    // stoppedPrintLeavesNoFile compares the whole folder listing, so nothing an earlier row
    // printed may survive into the next.
    QVERIFY(m_fixture.renewFolder());
    QVector<TextDocumentFixture::Page> pages(kPages);
    for (int i = 0; i < kPages; ++i)
        pages[i].lines = QStringList{QStringLiteral("Printed words stay words.")};
    pages[kLandscapePage - 1].size = QSizeF(842, 595);
    pages[kSquarePage - 1].size = QSizeF(300, 300);
    // The grey tells the page's own area from the white sheet around it. The "fills the width" row
    // expects exactly this colour.
    pages[kSquarePage - 1].paper = QColor(190, 190, 190);
    m_document = m_fixture.filePath(QStringLiteral("document.pdf"));
    QVERIFY(TextDocumentFixture::write(m_document, pages));
    QVERIFY(m_fixture.showWindowOn(m_document));
}

void TestPrinting::cleanup()
{
    m_fixture.closeWindow();
}

// Sets up a PDF printer that writes into the fixture's folder. The caller owns it and may still
// change it before printing, as the landscape rows do.
std::unique_ptr<QPrinter> TestPrinting::pdfPrinter(const QString &name) const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output(name));
    // Size and orientation are fixed because the expected positions are worked out for 595 x 842
    // pt; the default paper of the machine must not decide them.
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    return printer;
}

void TestPrinting::printsVectorPagesWithTheirText()
{
    const auto printer = pdfPrinter(QStringLiteral("all.pdf"));
    QVERIFY(window()->printTo(printer.get()));
    const QString pdf = output(QStringLiteral("all.pdf"));
    int exitCode = -1;
    // qpdf --check exits with 0 only when it finds neither errors nor warnings, so a file that
    // merely opens is not enough.
    run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &exitCode);
    QCOMPARE(exitCode, 0);
    // No page went as a picture: there is no image at all, and the text is text.
    QCOMPARE(imagesIn(pdf), QStringList());
    // Comparing with the full list 1 to 12 catches a page that is missing, doubled or out of
    // order.
    QVector<int> all;
    for (int page = 1; page <= kPages; ++page)
        all.append(page);
    QCOMPARE(printedPageNumbers(pdf), all);
    QVERIFY(QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}))
                .contains(QStringLiteral("Printed words stay words.")));
    // Every renderer shows the first page's marker where it was, and paper beside it.
    const QString wrong = RendererCheck::mismatches(
        pdf, 1, {{QPointF(40.0 / 595, 40.0 / 842), Qt::black, "marker"}, {QPointF(0.5, 0.5), Qt::white, "paper"}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPrinting::pagesTurnedAndCentred_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("landscapePaper");
    QTest::addColumn<QPointF>("marker"); // where the marker must be, as fractions of the sheet
    QTest::addColumn<QPointF>("paper");  // where plain paper must be
    QTest::addColumn<QColor>("paperColor");

    // 842 x 595 on 595 x 842: turned counter-clockwise, its top-left corner bottom-left.
    QTest::newRow("landscape page on portrait paper")
        << QString::number(kLandscapePage) << false << QPointF(40.0 / 595, 802.0 / 842)
        << QPointF(40.0 / 595, 40.0 / 842) << QColor(Qt::white);
    // The marker sits 40 pt from the page's left and top edges. A counter-clockwise turn takes (x,
    // y) to (y, 595 - x), so (40, 40) lands at (40, 555) on the 842 x 595 sheet. A clockwise turn
    // would put it at (802, 40) instead.
    QTest::newRow("portrait page on landscape paper") << QStringLiteral("1") << true << QPointF(40.0 / 842, 555.0 / 595)
                                                      << QPointF(40.0 / 842, 40.0 / 595) << QColor(Qt::white);
    // The white point is the bottom-left spot where the first row finds its marker, so a turn that
    // was not needed would show.
    QTest::newRow("portrait page on portrait paper stays upright")
        << QStringLiteral("1") << false << QPointF(40.0 / 595, 40.0 / 842) << QPointF(40.0 / 595, 802.0 / 842)
        << QColor(Qt::white);
    // 300 x 300 grows to 595 x 595, centred: 123.5 pt of white above and below it.
    QTest::newRow("square page centred") << QString::number(kSquarePage) << false
                                         << QPointF(79.0 / 595, (123.5 + 79.0) / 842) << QPointF(0.5, 60.0 / 842)
                                         << QColor(Qt::white);
    // The scale is 595 / 300, about 1.98, so a marker 40 pt in lands about 79 pt in and 123.5 + 79
    // = 202.5 pt down. The second point is 583 pt across, at mid-height. Without growing, the
    // centred page would end at 447.5 pt and that point would be white.
    QTest::newRow("square page fills the width")
        << QString::number(kSquarePage) << false << QPointF(79.0 / 595, (123.5 + 79.0) / 842) << QPointF(0.98, 0.5)
        << QColor(190, 190, 190);
}

void TestPrinting::pagesTurnedAndCentred()
{
    QFETCH(QString, pages);
    QFETCH(bool, landscapePaper);
    QFETCH(QPointF, marker);
    QFETCH(QPointF, paper);
    QFETCH(QColor, paperColor);
    const auto printer = pdfPrinter(QStringLiteral("turned.pdf"));
    if (landscapePaper)
        printer->setPageOrientation(QPageLayout::Landscape);
    // Each row prints a single page, so the checks below look at page 1 of the output whichever
    // source page it came from.
    QVERIFY(window()->printTo(printer.get(), pages));
    const QString pdf = output(QStringLiteral("turned.pdf"));
    const QString size = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    // The marker positions are fractions and would not reveal a sheet of the wrong size, so the
    // size in points is checked separately.
    QVERIFY2(size.contains(landscapePaper ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")),
             qPrintable(size));
    const QString wrong = RendererCheck::mismatches(
        pdf, 1, {{marker, Qt::black, "the page's top-left marker"}, {paper, paperColor, "beside it"}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The list is an order of printing, not a set: a falling range prints downwards, a repeated page
// prints again, and an open range runs to the last page, 12.
void TestPrinting::pageListHonoured_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("numbers and a range") << QStringLiteral("1,3,5-9") << QVector<int>{1, 3, 5, 6, 7, 8, 9};
    QTest::newRow("spaces") << QStringLiteral(" 2 , 4 ") << QVector<int>{2, 4};
    QTest::newRow("a range down") << QStringLiteral("9-7") << QVector<int>{9, 8, 7};
    QTest::newRow("to the end") << QStringLiteral("11-") << QVector<int>{11, 12};
    QTest::newRow("a page twice") << QStringLiteral("2,2") << QVector<int>{2, 2};
}

void TestPrinting::pageListHonoured()
{
    QFETCH(QString, list);
    QFETCH(QVector<int>, expected);
    const auto printer = pdfPrinter(QStringLiteral("list.pdf"));
    QVERIFY(window()->printTo(printer.get(), list));
    QCOMPARE(printedPageNumbers(output(QStringLiteral("list.pdf"))), expected);
}

// One bad entry refuses the whole list: "3,13" does not print page 3, and "10-20" is not cut down
// to 10-12. Numbering starts at 1, and a list of separators alone names nothing.
void TestPrinting::pageListNamingNoPageSaysSo_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("page 0") << QStringLiteral("0");
    QTest::newRow("past the end") << QStringLiteral("3,13");
    QTest::newRow("a range past the end") << QStringLiteral("10-20");
    QTest::newRow("only commas") << QStringLiteral(",,");
}

void TestPrinting::pageListNamingNoPageSaysSo()
{
    QFETCH(QString, list);
    const auto printer = pdfPrinter(QStringLiteral("refused.pdf"));
    // Has to exist before printTo(), because the box it records is raised during that call.
    MessageBoxCloser closer;
    QVERIFY(!window()->printTo(printer.get(), list));
    // The whole list is compared, so a second message box would fail the test as well.
    QCOMPARE(closer.seen, QStringList{QStringLiteral("printError")});
    QVERIFY(!QFile::exists(output(QStringLiteral("refused.pdf"))));
}

void TestPrinting::printDialogOffersThePageList()
{
    // Without a printer Qt prints to a file beside the document.
    const QString printed = m_fixture.filePath(QStringLiteral("document-printed.pdf"));
    bool offered = false;
    // trigger() returns only once the modal dialog is closed, so the watcher must be in place
    // first and do its work from inside that call.
    ModalDialogWatcher watcher([&](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return;
        auto *list = print->findChild<QLineEdit *>(QStringLiteral("pageListEdit"));
        // Recorded here and checked later, because a QVERIFY inside the lambda would return from
        // the lambda only.
        offered = list && list->isEnabled();
        if (list)
            list->setText(QStringLiteral("2,4"));
        // Accepted even when the list field is missing, so the test fails on `offered` instead of
        // waiting on an open dialog.
        print->accept();
    });
    window()->findChild<QAction *>(QStringLiteral("printAction"))->trigger();
    QVERIFY(offered);
    QCOMPARE(printedPageNumbers(printed), (QVector<int>{2, 4}));
}

void TestPrinting::stoppedPrintLeavesNoFile_data()
{
    QTest::addColumn<bool>("fileThereBefore");
    QTest::newRow("a new file") << false;
    QTest::newRow("over an older file") << true;
}

void TestPrinting::stoppedPrintLeavesNoFile()
{
    QFETCH(bool, fileThereBefore);
    const QString pdf = output(QStringLiteral("stopped.pdf"));
    if (fileThereBefore)
        QVERIFY(QFile::copy(m_document, pdf));
    // Taken before the printer exists, so it describes the folder as the job finds it. For a new
    // file it is empty.
    const QByteArray before = digestOf(pdf);
    const auto printer = pdfPrinter(QStringLiteral("stopped.pdf"));
    QString error;
    bool cancelled = false;
    // Stopped after the third page of twelve.
    const bool printed = DocumentPrinter(window()->document())
                             .print(
                                 printer.get(), [](int done, int) { return done < 3; }, &error, &cancelled);
    // The callback lets the job go on at 2 pages done and stops it at 3. A stop counts as not
    // printed and carries an error text too, so `cancelled` is what tells it from a failure.
    QVERIFY(!printed);
    QVERIFY(cancelled);
    QVERIFY(!error.isEmpty());
    QCOMPARE(QFile::exists(pdf), fileThereBefore);
    QCOMPARE(digestOf(pdf), before);
    // Nothing else was left beside it either.
    QStringList expected{QStringLiteral("document.pdf")};
    if (fileThereBefore)
        expected << QStringLiteral("stopped.pdf");
    QCOMPARE(QDir(m_fixture.folderPath()).entryList(QDir::Files, QDir::Name), expected);
}

void TestPrinting::windowKeepsPaintingWhilePrinting()
{
    // An event posted before the job starts is handled while it runs, not after: the
    // window repaints where the print dialog was, and the progress window is drawn,
    // even while the first page is under way (one page, so none comes after it).
    bool printing = false;
    bool handledWhilePrinting = false;
    // A zero timer fires only when events are processed, and nothing does that between here and
    // printTo(). If the job handled no events, the lambda would not have run by the final check
    // and the flag would still be false.
    QTimer::singleShot(0, window(), [&] { handledWhilePrinting = printing; });
    const auto printer = pdfPrinter(QStringLiteral("painted.pdf"));
    // No page list is passed below, so the page to print comes from the printer's own range.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(1, 1);
    printing = true;
    QVERIFY(window()->printTo(printer.get()));
    printing = false;
    QVERIFY(handledWhilePrinting);
}

void TestPrinting::printerGetsTheJobThroughLp_data()
{
    QTest::addColumn<QString>("refusal"); // what lp says when it refuses; empty: it takes the job
    QTest::newRow("taken") << QString();
    QTest::newRow("refused") << QStringLiteral("The printer or class does not exist.");
}

void TestPrinting::printerGetsTheJobThroughLp()
{
    QFETCH(QString, refusal);
    // The print system is the fake lp of tests/support, first on the PATH.
    QTemporaryDir bin;
    // The link is named lp because the program is looked up by that name; the temporary directory
    // takes it away again at the end.
    QVERIFY(QFile::link(QStringLiteral(PDFBG_FAKE_LP), bin.filePath(QStringLiteral("lp"))));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    qputenv("FAKE_LP_DIR", m_fixture.folderPath().toLocal8Bit());
    qputenv("FAKE_LP_REFUSE", refusal.toLocal8Bit());
    // Files already in the shared temp folder are noted first, so that only a change during this
    // job counts.
    const QStringList tempsBefore = QDir::temp().entryList({QStringLiteral("pdfeditor-print-*")}, QDir::Files);

    DocumentPrinter::Job job;
    // Job counts pages from 0 and keeps the given order: {2, 0} prints page 3, then page 1.
    job.pages = {2, 0};
    job.paper = QSizeF(595, 842);
    // An 18 pt margin on every side of the sheet: 595 - 36 = 559 and 842 - 36 = 806.
    job.printable = QRectF(18, 18, 559, 806);
    job.printerName = QStringLiteral("office");
    job.title = QStringLiteral("document.pdf");
    job.copies = 2;
    job.sides = QStringLiteral("two-sided-long-edge");
    QString error;
    bool cancelled = false;
    const bool printed = DocumentPrinter(window()->document()).run(job, nullptr, &error, &cancelled);
    // Put back before the first check, since a failing check returns at once and would leave the
    // fake lp in the path for the rows that follow.
    qputenv("PATH", path);
    qunsetenv("FAKE_LP_REFUSE");
    // The job's file is gone either way.
    QCOMPARE(QDir::temp().entryList({QStringLiteral("pdfeditor-print-*")}, QDir::Files), tempsBefore);
    if (!refusal.isEmpty()) {
        QVERIFY(!printed);
        QVERIFY(!cancelled);
        // lp's own words must reach the user, not just the fact that it failed.
        QVERIFY2(error.contains(refusal), qPrintable(error));
        return;
    }
    QVERIFY2(printed, qPrintable(error));
    QFile arguments(m_fixture.filePath(QStringLiteral("arguments")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    const QStringList given = QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each option must stand directly before its value, but the pairs may come in any order. The
    // spaces added at both ends make whole words match, so "-n 2" is not found in "-n 20".
    for (const QStringList &pair :
         {QStringList{"-d", "office"}, QStringList{"-n", "2"}, QStringList{"-o", "sides=two-sided-long-edge"},
          QStringList{"-t", "document.pdf"}}) {
        QVERIFY2((QLatin1Char(' ') + given.join(QLatin1Char(' ')) + QLatin1Char(' '))
                     .contains(QLatin1Char(' ') + pair.join(QLatin1Char(' ')) + QLatin1Char(' ')),
                 qPrintable(given.join(QLatin1Char(' '))));
    }
    // The printer gets the pages asked for, as vectors with their text.
    const QString sent = m_fixture.filePath(QStringLiteral("job.pdf"));
    QCOMPARE(printedPageNumbers(sent), (QVector<int>{3, 1}));
    QCOMPARE(imagesIn(sent), QStringList());
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
