// SPDX-License-Identifier: GPL-3.0-or-later
// The page grammar as the command line uses it, without a dialog: validity, the pages
// and the highest page named. The dialog's own table covers the grammar row by row.
#include "record/pagerangetext.h"

#include <QtTest>

class TestPageRangeText : public QObject
{
    Q_OBJECT
private slots:
    void validityAndPages_data();
    void validityAndPages();
};

void TestPageRangeText::validityAndPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<PageIndexList>("pages"); // as isValid() hands them out
    QTest::addColumn<int>("highest");

    const QString emDash(QChar(0x2014));
    QTest::newRow("list and range") << "1,3,5-9" << 10 << true << PageIndexList{0, 2, 4, 5, 6, 7, 8} << 9;
    QTest::newRow("backwards range") << "9-5" << 9 << true << PageIndexList{4, 5, 6, 7, 8} << 9;
    QTest::newRow("em dash range") << "2" + emDash + emDash + "3" << 3 << true << PageIndexList{1, 2} << 3;
    QTest::newRow("past the end") << "2,12" << 10 << false << PageIndexList{1, 11} << 12;
    // The list stops one page past the end; the highest page is still the one written.
    QTest::newRow("huge range") << "3-9999999" << 4 << false << PageIndexList{2, 3, 4} << 9999999;
    QTest::newRow("eight digits read as seven") << "12345678" << 5 << false << PageIndexList{1234566} << 1234567;
    // An item of three ends is no range: it reads as page 0, as pages() reads it.
    QTest::newRow("wrong shape leaves the list") << "1-3-5" << 10 << false << PageIndexList{} << 0;
    QTest::newRow("empty") << "" << 10 << false << PageIndexList{} << 0;
}

void TestPageRangeText::validityAndPages()
{
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(bool, valid);
    QFETCH(PageIndexList, pages);
    QFETCH(int, highest);

    PageIndexList out;
    QCOMPARE(PageRangeText::isValid(text, pageCount, &out), valid);
    QCOMPARE(out, pages);
    QCOMPARE(PageRangeText::highestPage(text), highest);
    if (PageRangeText::matchesGrammar(text))
        QCOMPARE(PageRangeText::pages(text, pageCount), pages);
}

QTEST_APPLESS_MAIN(TestPageRangeText)
#include "tst_pagerangetext.moc"
