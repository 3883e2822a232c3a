// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocument.h"
#include "support/cliprocess.h"
#include "support/letterheadfixture.h"
#include "support/pdffixtures.h"
#include "support/renderercheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using PdfFixtures::PageLayout;

namespace {

using CliProcess::cli;
using CliProcess::describe;
using CliProcess::Run;
using PdfFixtures::pageText;

// Pages with their own line of text each, at its own height: "Page 1", "Page 2", ...
QVector<PageLayout> numberedPages(int count)
{
    // The vector is made with its full count, so each page is filled in place by index rather than
    // appended.
    QVector<PageLayout> pages(count);
    for (int i = 0; i < count; ++i) {
        pages[i].mediaBox = QRectF(0, 0, 595.276, 841.89);
        // The baseline starts at 300 and rises 40 a page: page 1 sits at 300, page 5 at 460. Text
        // taken from one page and laid behind another therefore does not overlap it. From page 15
        // on (300 + 40 * 14 = 860) the line lies above the 841.89 page edge, so tests looking for
        // this text use few pages.
        pages[i].content = "BT /F1 24 Tf 300 " + QByteArray::number(300 + 40 * i) + " Td (Page "
                           + QByteArray::number(i + 1) + ") Tj ET";
    }
    return pages;
}

// Source pages that each fill the middle of the page with a colour of their own.
const QVector<QColor> kSheetColours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

QVector<PageLayout> colouredSheets()
{
    // One page for each entry of kSheetColours, in its order, so that sheet n has the colour at
    // index n - 1.
    QVector<PageLayout> pages(kSheetColours.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QColor c = kSheetColours[i];
        pages[i].mediaBox = QRectF(0, 0, 595.276, 841.89);
        // The rectangle runs from x 100 to 495 and from y 200 to 640. It encloses the point
        // shownSheets samples; a change to one has to be matched in the other.
        pages[i].content = QByteArray::number(c.redF()) + " " + QByteArray::number(c.greenF()) + " "
                           + QByteArray::number(c.blueF()) + " rg 100 200 395 440 re f";
    }
    return pages;
}

// What every renderer shows in the middle of each page: the colour of the source page
// `sheets` names (1-based) for it, blended with white at `opacity`.
QString shownSheets(const QString &pdf, const QVector<int> &sheets, double opacity)
{
    // The faults of all pages are gathered before returning, so a failure reports every wrong page
    // at once. An empty string means that each page matched.
    QString faults;
    for (int page = 1; page <= sheets.size(); ++page) {
        // Both the page and the sheet count from 1, hence the two subtractions. With sheets {1, 2,
        // 3, 1, 2}, page 4 reads sheets[3] = 1 and expects kSheetColours[0], red.
        const QColor c = kSheetColours[sheets[page - 1] - 1];
        // White shows through by the share the opacity leaves, and 0.5 rounds to the nearest
        // integer. At 0.5 a channel of 0 becomes 128 and one of 255 stays 255, so red is expected
        // as (255, 128, 128).
        auto blend = [opacity](int v) { return int(v * opacity + 255 * (1 - opacity) + 0.5); };
        const QColor expected(blend(c.red()), blend(c.green()), blend(c.blue()));
        // The sample point, 35 % across and half way up, falls at about x 208, y 421: inside the
        // coloured rectangle and left of the numbered text that starts at x 300, so no glyph can
        // disturb the colour.
        faults += RendererCheck::mismatches(
            pdf, page, {{QPointF(0.35, 0.5), expected, QStringLiteral("sheet %1").arg(sheets[page - 1])}});
    }
    return faults;
}

} // namespace

// All tests share one temporary folder and the source files initTestCase puts there. Those are
// only read: commands write to names of their own through -o, and rows of one test reuse the same
// output names, so a test must not rely on an output another one left.
class TestCliPdfSource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and skips them all when a check here fails.
    // The locked and the broken file are derived from letterhead.pdf, so that one has to be
    // written first.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(LetterheadFixture::write(path("letterhead.pdf")));
        QVERIFY(LetterheadFixture::write(path("stationery.pdf"), 2));
        QVERIFY(PdfFixtures::writePages(path("letter.pdf"), numberedPages(4)));
        QVERIFY(PdfFixtures::writeEncrypted(path("letterhead.pdf"), path("locked.pdf"), "user", "owner", true));
        QVERIFY(PdfFixtures::writeBrokenXref(path("letterhead.pdf"), path("broken.pdf")));
    }

    // add, show, update keeping the source, remove: the round a user makes.
    void addShowUpdateRemove()
    {
        const Run added = cli({"add", path("letter.pdf"), "-o", path("added.pdf"), "--pdf", path("letterhead.pdf")});
        QVERIFY2(added.exitCode == 0, qPrintable(describe(added)));
        QVERIFY(PdfFixtures::qpdfCheck(path("added.pdf")));
        // No page option was given, so page 1 of the source is expected behind every page. Page 3
        // is read to see that the background reaches past the first page and leaves the page's own
        // text there.
        const QString text = pageText(path("added.pdf"), 3);
        QVERIFY2(text.contains(LetterheadFixture::headingOf(1)) && text.contains("Page 3"), qPrintable(text));

        // Another file takes the same background with --like, from the file it names.
        const Run liked = cli(
            {"add", path("letter.pdf"), "-o", path("liked.pdf"), "--like", path("added.pdf"), "--pdf-pages", "cycle"});
        QVERIFY2(liked.exitCode == 0, qPrintable(describe(liked)));
        // Heading 1 on page 2 is what cycling gives for a source with a single page.
        QVERIFY(pageText(path("liked.pdf"), 2).contains(LetterheadFixture::headingOf(1)));

        Run shown = cli({"show", path("added.pdf")});
        QVERIFY2(shown.exitCode == 0, qPrintable(describe(shown)));
        QJsonObject settings = QJsonDocument::fromJson(shown.out).object();
        QCOMPARE(settings.value("source").toString(), QString("pdf"));
        // The command may be given any form of path, but the recorded one is compared as absolute.
        QCOMPARE(settings.value("pdf").toString(), QFileInfo(path("letterhead.pdf")).absoluteFilePath());
        QCOMPARE(settings.value("pdfPage").toInt(), 1);

        // Only the opacity is named here, so the source and its page have to come from what
        // added.pdf itself holds.
        const Run updated = cli({"update", path("added.pdf"), "-o", path("updated.pdf"), "--opacity", "40"});
        QVERIFY2(updated.exitCode == 0, qPrintable(describe(updated)));
        shown = cli({"show", path("updated.pdf")});
        settings = QJsonDocument::fromJson(shown.out).object();
        QCOMPARE(settings.value("source").toString(), QString("pdf"));
        QCOMPARE(settings.value("opacity").toInt(), 40);
        QVERIFY(pageText(path("updated.pdf"), 1).contains(LetterheadFixture::headingOf(1)));

        const Run removed = cli({"remove", path("updated.pdf"), "-o", path("removed.pdf")});
        QVERIFY2(removed.exitCode == 0, qPrintable(describe(removed)));
        // The yardstick is letter.pdf opened and saved by the core with no background, not
        // letter.pdf itself. That way the cost of rewriting the file is not taken for something
        // the background left behind.
        ComPtr<PdfDocument> plain = PdfDocument::open(path("letter.pdf"), QString(), nullptr, nullptr);
        QVERIFY(plain && plain->save(path("plain.pdf"), nullptr));
        // One percent is allowed for small differences in writing: a plain file of 10000 bytes
        // lets the removed one reach 10100. An imported page left in the file unused would count
        // against this.
        QVERIFY2(QFileInfo(path("removed.pdf")).size() <= QFileInfo(path("plain.pdf")).size() * 1.01,
                 qPrintable(QString::number(QFileInfo(path("removed.pdf")).size())));
        QVERIFY(!pageText(path("removed.pdf"), 1).contains(LetterheadFixture::headingOf(1)));
    }

    void mapsPages_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QVector<int>>("sheets");
        QTest::addColumn<QString>("shownKey");
        // A QVariant, because show gives pdfPage as a number but pdfPages as a string.
        QTest::addColumn<QVariant>("shownValue");
        QTest::newRow("page 2") << QStringList{"--pdf-page", "2"} << QVector<int>{2, 2, 2, 2} << "pdfPage"
                                << QVariant(2);
        // With two source pages and four target pages, cycle starts over at page 3 (1, 2, 1, 2),
        // while repeat-last stays on sheet 2 from there on. Four pages are enough to tell them
        // apart.
        QTest::newRow("cycle") << QStringList{"--pdf-pages", "cycle"} << QVector<int>{1, 2, 1, 2} << "pdfPages"
                               << QVariant("cycle");
        // The option and its value are joined by "=" here and separate in the row above, so both
        // spellings are run.
        QTest::newRow("repeat-last") << QStringList{"--pdf-pages=repeat-last"} << QVector<int>{1, 2, 2, 2} << "pdfPages"
                                     << QVariant("repeat-last");
    }
    void mapsPages()
    {
        QFETCH(QStringList, options);
        QFETCH(QVector<int>, sheets);
        QFETCH(QString, shownKey);
        QFETCH(QVariant, shownValue);
        const QString out = path("mapped.pdf");
        const Run run =
            cli(QStringList{"add", path("letter.pdf"), "-o", out, "--pdf", path("stationery.pdf")} + options);
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        for (int page = 1; page <= sheets.size(); ++page) {
            const QString text = pageText(out, page);
            QVERIFY2(text.contains(LetterheadFixture::headingOf(sheets[page - 1])), qPrintable(text));
        }
        const QJsonObject shown = QJsonDocument::fromJson(cli({"show", out}).out).object();
        QCOMPARE(shown.value(shownKey).toVariant(), shownValue);

        // show's settings give the same again.
        QFile settings(path("mapped.json"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(cli({"show", out}).out);
        // Closing writes out what QFile still buffers; the program reads the file next and might
        // otherwise find it cut short.
        settings.close();
        // No --pdf and no mapping is passed, so both can come only from the settings file.
        const Run again = cli({"add", path("letter.pdf"), "-o", path("again.pdf"), "--settings", path("mapped.json")});
        QVERIFY2(again.exitCode == 0, qPrintable(describe(again)));
        for (int page = 1; page <= sheets.size(); ++page)
            QVERIFY(pageText(path("again.pdf"), page).contains(LetterheadFixture::headingOf(sheets[page - 1])));
    }

    // The same add twice gives the same bytes: dates, the /ID and the order of the objects
    // imported from the source follow the input alone.
    void deterministicOutput_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("one page") << QStringList{"--pdf", "letterhead.pdf"};
        QTest::newRow("cycle") << QStringList{"--pdf", "stationery.pdf", "--pdf-pages", "cycle"};
        QTest::newRow("repeat-last, faded")
            << QStringList{"--pdf", "stationery.pdf", "--pdf-pages", "repeat-last", "--opacity", "40"};
        // Here the source and the target are the same file, so the imported objects come from the
        // document being changed.
        QTest::newRow("the input itself") << QStringList{"--pdf", "letter.pdf", "--pdf-page", "3"};
    }
    void deterministicOutput()
    {
        QFETCH(QStringList, options);
        // The rows hold bare file names, turned into paths in the test folder here. Values such as
        // "cycle" or "40" do not end in .pdf and pass unchanged.
        for (QString &option : options) {
            if (option.endsWith(".pdf"))
                option = path(option);
        }
        QByteArray first;
        // The outputs have different names, so an output name that found its way into the bytes
        // would show as a difference too.
        for (const QString &name : {QStringLiteral("same-1.pdf"), QStringLiteral("same-2.pdf")}) {
            const Run run = cli(QStringList{"add", path("letter.pdf"), "-o", path(name), "--deterministic"} + options);
            QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (first.isEmpty()) {
                first = bytes;
                continue;
            }
            // Finds the first differing byte for the message: "abcd" against "abXd" stops at 2. If
            // one file is the beginning of the other, it stops at the shorter one's length.
            int at = 0;
            while (at < bytes.size() && at < first.size() && bytes.at(at) == first.at(at))
                ++at;
            QVERIFY2(bytes == first, qPrintable(QStringLiteral("the second run differs from byte %1 on").arg(at)));
        }
    }

    // A mapping through the source's pages stores each imported page as the background
    // form itself: it is drawn alike by every renderer, read back, updated without the
    // source file (from the forms the document holds), and removed without a trace.
    void mappedRoundTrip_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QVector<int>>("sheets");
        // Five pages over three sheets pass the end of the source: page 4 gets sheet 1 when
        // cycling, and sheet 3 when the last one repeats.
        QTest::newRow("cycle") << "cycle" << QVector<int>{1, 2, 3, 1, 2};
        QTest::newRow("repeat-last") << "repeat-last" << QVector<int>{1, 2, 3, 3, 3};
    }
    void mappedRoundTrip()
    {
        QFETCH(QString, mapping);
        QFETCH(QVector<int>, sheets);
        const QString target = path("five.pdf");
        const QString source = path("sheets.pdf");
        QVERIFY(PdfFixtures::writePages(target, numberedPages(5)));
        QVERIFY(PdfFixtures::writePages(source, colouredSheets()));
        const QString added = path("mapped-added.pdf");
        Run run = cli({"add", target, "-o", added, "--pdf", source, "--pdf-pages", mapping});
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QVERIFY(PdfFixtures::qpdfCheck(added));
        QString faults = shownSheets(added, sheets, 1.0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // The page's own text must still be there along with the sheet; the colour check alone
        // would not notice its loss.
        QVERIFY(pageText(added, 4).contains("Page 4"));

        const QJsonObject shown = QJsonDocument::fromJson(cli({"show", added}).out).object();
        QCOMPARE(shown.value("pdfPages").toString(), mapping);
        QCOMPARE(shown.value("pdf").toString(), QFileInfo(source).absoluteFilePath());

        // The source is gone: the update paints the pages the document holds.
        QVERIFY(QFile::rename(source, source + ".away"));
        const QString updated = path("mapped-updated.pdf");
        run = cli({"update", added, "-o", updated, "--opacity", "50"});
        // Put back before the checks, as a failing QVERIFY leaves the function at once. A leftover
        // .away file would also make the next row's rename fail, since QFile::rename does not
        // replace an existing file.
        QFile::rename(source + ".away", source);
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QVERIFY(PdfFixtures::qpdfCheck(updated));
        // At half opacity the three sheets are expected as (255, 128, 128), (128, 255, 128) and
        // (128, 128, 255).
        faults = shownSheets(updated, sheets, 0.5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const QJsonObject again = QJsonDocument::fromJson(cli({"show", updated}).out).object();
        QCOMPARE(again.value("pdfPages").toString(), mapping);
        QCOMPARE(again.value("opacity").toInt(), 50);

        // Removed, the pages are as they were, and nothing of the background is left.
        for (const QString &from : {added, updated}) {
            const QString removed = path("mapped-removed.pdf");
            run = cli({"remove", from, "-o", removed});
            QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
            QVERIFY(PdfFixtures::qpdfCheck(removed));
            QCOMPARE(PdfFixtures::pageContents(removed), PdfFixtures::pageContents(target));
            QProcess qdf;
            // The search below is for plain text, so qpdf writes the file with its streams
            // uncompressed and no objects packed into object streams, where a leftover name would
            // be hidden.
            qdf.start("qpdf", {"--qdf", "--object-streams=disable", removed, "-"});
            QVERIFY(qdf.waitForFinished(60000));
            const QByteArray written = qdf.readAllStandardOutput();
            // Guards the searches that follow: an empty or still packed output would contain none
            // of the traces and pass them all.
            QVERIFY(written.contains("/Type /Page"));
            for (const char *trace : {"PdfBg", "/PieceInfo", "/OCProperties", "/OCMD", "/Artifact", "sheets.pdf"})
                QVERIFY2(!written.contains(trace), trace);
        }
    }

    // What a mapping adds to a file beyond its two inputs, page by page: beyond the files
    // as given, and beyond the same files packed the way the output is (object streams),
    // which is what the background's own objects cost.
    void mappedBytesPerPage_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::newRow("cycle") << "cycle";
        QTest::newRow("repeat-last") << "repeat-last";
    }
    void mappedBytesPerPage()
    {
        QFETCH(QString, mapping);
        // Target and source both have this many pages, so either mapping pairs page n with sheet
        // n. The count also thins out fixed costs: 3000 bytes spent once add only 10 a page.
        constexpr int kPages = 300;
        const QString target = path("long-target.pdf");
        const QString source = path("long-source.pdf");
        QVector<PageLayout> sheets(kPages);
        for (int i = 0; i < kPages; ++i) {
            sheets[i].mediaBox = QRectF(0, 0, 595.276, 841.89);
            sheets[i].content = "BT /F1 12 Tf 72 72 Td (Sheet " + QByteArray::number(i + 1) + ") Tj ET";
        }
        QVERIFY(PdfFixtures::writePages(target, numberedPages(kPages)));
        QVERIFY(PdfFixtures::writePages(source, sheets));
        const QString out = path("long-out.pdf");
        const Run run = cli({"add", target, "-o", out, "--pdf", source, "--pdf-pages", mapping, "--deterministic"});
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QVERIFY(pageText(out, kPages).contains(QStringLiteral("Sheet %1").arg(kPages)));
        auto size = [](const QString &file) { return QFileInfo(file).size(); };
        // The result may be negative, as the output is packed and the inputs need not be: an
        // output 30000 bytes smaller than both together gives -100 a page.
        const double beyondInputs = double(size(out) - size(target) - size(source)) / kPages;
        for (const QString &input : {target, source}) {
            QVERIFY(QProcess::execute("qpdf", {"--object-streams=generate", input, input + ".packed"}) == 0);
        }
        const double beyondPacked = double(size(out) - size(target + ".packed") - size(source + ".packed")) / kPages;
        const QString figures = QStringLiteral("%1 bytes a page beyond the inputs, %2 beyond them packed")
                                    .arg(beyondInputs)
                                    .arg(beyondPacked);
        // Over 300 pages the limits come to 18000 bytes beyond the inputs as given and 48000
        // beyond the packed ones. The second is the wider one because packing makes the inputs it
        // is measured from smaller.
        QVERIFY2(beyondInputs <= 60 && beyondPacked <= 160, qPrintable(figures));
    }

    void usesTheInputItself()
    {
        const Run run = cli({"add", path("letter.pdf"), "-o", path("itself.pdf"), "--pdf", path("letter.pdf"),
                             "--pdf-page", "2", "--opacity", "30"});
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QVERIFY(PdfFixtures::qpdfCheck(path("itself.pdf")));
        // Page 1 has to show its own line and, from the background, the line of page 2.
        const QString text = pageText(path("itself.pdf"), 1);
        QVERIFY2(text.contains("Page 1") && text.contains("Page 2"), qPrintable(text));
    }

    void answersBadInput_data()
    {
        // The exit codes follow the cause: 2 when the options are wrong or ask for a page the
        // source lacks, 3 when the source file cannot be used, and 0 when it could be repaired,
        // which is still told on stderr.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told"); // a part of stderr
        QTest::newRow("password") << QStringList{"--pdf", "locked.pdf"} << 3 << "password";
        QTest::newRow("page out of range")
            << QStringList{"--pdf", "stationery.pdf", "--pdf-page", "3"} << 2 << "no page 3";
        QTest::newRow("page 0") << QStringList{"--pdf", "stationery.pdf", "--pdf-page", "0"} << 2 << "--pdf-page";
        QTest::newRow("repaired") << QStringList{"--pdf", "broken.pdf"} << 0 << "repaired";
        QTest::newRow("not a pdf") << QStringList{"--pdf", "letter.json"} << 3 << "not a PDF";
        QTest::newRow("with a colour") << QStringList{"--pdf", "letterhead.pdf", "--color", "ff0000"} << 2
                                       << "exclude each other";
        QTest::newRow("page without a file") << QStringList{"--pdf-page", "2"} << 2 << "needs --pdf";
        QTest::newRow("page and pages") << QStringList{"--pdf", "stationery.pdf", "--pdf-page",
                                                       "2",     "--pdf-pages",    "cycle"}
                                        << 2 << "exclude each other";
        QTest::newRow("unknown mapping") << QStringList{"--pdf", "stationery.pdf", "--pdf-pages", "shuffle"} << 2
                                         << "cycle|repeat-last";
    }
    void answersBadInput()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        // A real file with content that is no PDF, so that the "not a pdf" row is not answered as
        // a missing file.
        QFile note(path("letter.json"));
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("{}") == 2);
        note.close();
        for (QString &option : options) {
            if (option.endsWith(".pdf") || option.endsWith(".json"))
                option = path(option);
        }
        const QString out = path("bad-out.pdf");
        // The rows share this name and the repaired one does write it, so an earlier output must
        // go before its absence can mean anything. On the first row there is nothing to remove,
        // hence no check of the result.
        QFile::remove(out);
        const Run run = cli(QStringList{"add", path("letter.pdf"), "-o", out} + options);
        QVERIFY2(run.exitCode == exitCode && run.err.contains(told), qPrintable(describe(run)));
        // A refused run must leave no output at all, not even a partial one, and a successful one
        // must have written it.
        QCOMPARE(QFile::exists(out), exitCode == 0);
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

QTEST_MAIN(TestCliPdfSource)
#include "tst_clipdfsource.moc"
