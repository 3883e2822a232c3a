// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a viewer: zoom, going to pages, the thumbnails, printing, what the
// window remembers, and the screenshot option, on the sample document the build draws.

#include "editorfixture.h"
#include "messageboxcloser.h"

#include "app/documentprinter.h"
#include "app/editorwindow.h"
#include "app/pagecanvas.h"
#include "app/pageview.h"
#include "app/thumbnailpanel.h"
#include "app/windowplacement.h"
#include "app/windowstatestore.h"

#include "record/backgroundparams.h"

#include "app/thumbnailmodel.h"
#include "pdfcore/pdfdocument.h"
#include "support/pdffixtures.h"
#include "support/residentmemory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// How long a wait for the pages to be drawn may last: a sanitizer build on a loaded
// machine takes several times the seconds QTRY_* allows by default.
constexpr int kSettle = 60000;

// A document long enough for its page tree to be read behind page 1. Under a sanitizer the
// editor's own threshold makes each such test take minutes; a quarter of it is still long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kLongPages = PdfDocument::kLaterPageTreeFrom / 4;
#else
constexpr int kLongPages = PdfDocument::kLaterPageTreeFrom;
#endif

// A colour no page of the sample has, so finding it means the background is there.
const QColor kBackground(230, 77, 26);

bool isBackground(QRgb pixel)
{
    const QColor c(pixel);
    return std::abs(c.red() - kBackground.red()) < 24 && std::abs(c.green() - kBackground.green()) < 24
           && std::abs(c.blue() - kBackground.blue()) < 24;
}

// The share of `image`'s pixels in the background's colour.
double backgroundShare(const QImage &image)
{
    if (image.isNull())
        return 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isBackground(image.pixel(x, y)) ? 1 : 0;
    }
    return double(count) / (qint64(image.width()) * image.height());
}

void addBackground(PdfDocument *document)
{
    BackgroundParams record;
    record.red = kBackground.redF();
    record.green = kBackground.greenF();
    record.blue = kBackground.blueF();
    document->notifyBackgroundChangeStarting(true);
    QCOMPARE(document->addBackground(&record, {}, nullptr), S_OK);
    // As the plug-in does once its change is made: every page changed.
    document->notifyPagesChanged(PageRange(), 0);
}

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void zoom_data();
    void zoom();
    void wheelZoomKeepsThePointUnderTheMouse();
    void zoomField_data();
    void zoomField();
    void pageKeys_data();
    void pageKeys();
    void pageFieldAndGoTo();
    void thumbnailsFollowChangesAndUndo();
    void thumbnailsChooseAndHide();
    void longDocumentCostsNothingPerPage();
    void pageSizesReadLaterAreLaidOut();
    void longPageTreeIsReadBehindThePage_data();
    void longPageTreeIsReadBehindThePage();
    void longPageTreeRefusedLaterClosesIt();
    void picturesKeptNearTheViewOnly();
    void printShowsTheBackground();
    void refusedPrinterSaysSo();
    void stoppedPrintEndsCleanly();
    void windowRemembersItsState();
    void screenshotPicturesWhateverIsUp_data();
    void screenshotPicturesWhateverIsUp();

private:
    void openSample();
    EditorWindow *window() const { return m_fixture.window(); }
    PageView *view() const { return window()->pageView(); }
    QAction *action(const char *name) const { return m_fixture.child<QAction>(name); }
    template <class T>
    T *child(const char *name) const
    {
        return m_fixture.child<T>(name);
    }
    void waitForThumbnails();

    EditorFixture m_fixture{EditorFixture::Host::Window};
};

void TestViewer::initTestCase()
{
    PdfDocument::setLaterPageTreeFrom(kLongPages);
    QVERIFY2(QFile::exists(QStringLiteral(PDFBG_SAMPLE_PDF)), PDFBG_SAMPLE_PDF " was not generated");
    QString error;
    QVERIFY2(m_fixture.start(&error), qPrintable(error));
}

void TestViewer::cleanupTestCase()
{
    m_fixture.stop();
}

void TestViewer::init()
{
    QVERIFY(m_fixture.renewFolder());
    WindowStateStore::clear();
    QVERIFY(m_fixture.showNewWindow());
}

void TestViewer::cleanup()
{
    m_fixture.closeWindow();
}

void TestViewer::openSample()
{
    const QString path = m_fixture.filePath(QStringLiteral("sample.pdf"));
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    QVERIFY(window()->openFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
}

void TestViewer::waitForThumbnails()
{
    QTRY_VERIFY_WITH_TIMEOUT(window()->thumbnailPanel()->isRenderingIdle(), kSettle);
}

void TestViewer::zoom_data()
{
    QTest::addColumn<QString>("start"); // "width" or a factor
    QTest::addColumn<QString>("input"); // a key sequence, or "wheel+" / "wheel-"
    QTest::addColumn<double>("expected");

    QTest::newRow("Ctrl++ steps up") << "1.0"
                                     << "Ctrl++" << 1.1;
    QTest::newRow("Ctrl+= as Ctrl++") << "1.0"
                                      << "Ctrl+=" << 1.1;
    QTest::newRow("Ctrl+- steps down") << "1.0"
                                       << "Ctrl+-" << 0.9;
    QTest::newRow("between steps, up to the next") << "1.6"
                                                   << "Ctrl++" << 1.75;
    QTest::newRow("Ctrl+0 from a fit") << "width"
                                       << "Ctrl+0" << 1.0;
    QTest::newRow("Ctrl+wheel up") << "2.0"
                                   << "wheel+" << 2.5;
    QTest::newRow("Ctrl+wheel down") << "2.0"
                                     << "wheel-" << 1.75;
    QTest::newRow("the largest stays") << "8.0"
                                       << "Ctrl++" << 8.0;
    QTest::newRow("the smallest stays") << "0.1"
                                        << "Ctrl+-" << 0.1;
}

void TestViewer::zoom()
{
    QFETCH(QString, start);
    QFETCH(QString, input);
    QFETCH(double, expected);
    openSample();
    if (start != QLatin1String("width"))
        view()->setZoomFactor(start.toDouble());
    view()->goToPage(2);
    view()->setFocus();
    if (input.startsWith(QLatin1String("wheel"))) {
        const QPoint at = view()->viewport()->rect().center();
        QWheelEvent wheel(at, view()->viewport()->mapToGlobal(at), QPoint(),
                          QPoint(0, input.endsWith('+') ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view()->viewport(), &wheel);
    } else {
        QTest::keySequence(window(), QKeySequence(input));
    }
    QCOMPARE(view()->zoom(), PageView::Zoom::Factor);
    QVERIFY2(std::abs(view()->zoomFactor() - expected) < 1e-6, qPrintable(QString::number(view()->zoomFactor())));
    // The zoom keeps the reader on the page they were on.
    QCOMPARE(view()->currentPage(), 2);
    QVERIFY(view()->pageRectInViewport(2).intersects(view()->viewport()->rect()));
    // The field says it, and the pages are drawn at it: a page is as many pixels wide
    // as its points at the screen's density times the zoom.
    QCOMPARE(child<QComboBox>("zoomField")->currentText(), QStringLiteral("%1 %").arg(std::lround(expected * 100)));
    const double expectedWidth = 595 * view()->logicalDpiX() / 72.0 * expected; // the sample is A4
    QVERIFY(std::abs(view()->pageRectInViewport(0).width() - expectedWidth) <= 1);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
}

void TestViewer::wheelZoomKeepsThePointUnderTheMouse()
{
    openSample();
    view()->setZoomFactor(1.5);
    view()->goToPage(1);
    // A point on the second page, off the middle of the view in both directions.
    const QPoint mouse(view()->viewport()->width() / 4, view()->viewport()->height() / 4);
    QVERIFY(view()->pageRectInViewport(1).contains(mouse));
    auto pointOnPage = [this, mouse] {
        const QRect page = view()->pageRectInViewport(1);
        return QPointF(double(mouse.x() - page.left()) / page.width(), double(mouse.y() - page.top()) / page.height());
    };
    const QPointF before = pointOnPage();
    QWheelEvent wheel(mouse, view()->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &wheel);
    QVERIFY(std::abs(view()->zoomFactor() - 1.75) < 1e-6);
    const QPointF after = pointOnPage();
    const QRect page = view()->pageRectInViewport(1);
    QVERIFY2(
        std::abs(after.x() - before.x()) * page.width() <= 2 && std::abs(after.y() - before.y()) * page.height() <= 2,
        qPrintable(
            QStringLiteral("(%1, %2) became (%3, %4)").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
}

void TestViewer::zoomField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expectedZoom"); // PageView::Zoom
    QTest::addColumn<double>("expectedFactor");

    QTest::newRow("a percentage") << "150" << int(PageView::Zoom::Factor) << 1.5;
    QTest::newRow("with its sign") << "75 %" << int(PageView::Zoom::Factor) << 0.75;
    QTest::newRow("beyond the largest") << "5000" << int(PageView::Zoom::Factor) << 8.0;
    QTest::newRow("not a number keeps the zoom") << "big" << int(PageView::Zoom::FitWidth) << 0.0;
    QTest::newRow("a fit by its name") << "Fit Page" << int(PageView::Zoom::FitPage) << 0.0;
}

void TestViewer::zoomField()
{
    QFETCH(QString, typed);
    QFETCH(int, expectedZoom);
    QFETCH(double, expectedFactor);
    openSample();
    auto field = child<QComboBox>("zoomField");
    QVERIFY(field && field->isEnabled());
    QCOMPARE(field->currentText(), QStringLiteral("Fit Width"));
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), typed);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(int(view()->zoom()), expectedZoom);
    if (expectedFactor > 0)
        QVERIFY(std::abs(view()->zoomFactor() - expectedFactor) < 1e-6);
    // The menu's fit entries follow the zoom, whoever changed it.
    QCOMPARE(action("fitWidthAction")->isChecked(), view()->zoom() == PageView::Zoom::FitWidth);
    QCOMPARE(action("fitPageAction")->isChecked(), view()->zoom() == PageView::Zoom::FitPage);
}

void TestViewer::pageKeys_data()
{
    QTest::addColumn<QString>("zoom"); // "page" or a factor
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<bool>("pageAtTop"); // the page's top is at the top of the view

    QTest::newRow("Page Down turns a whole page") << "page" << 0 << int(Qt::Key_PageDown) << 1 << true;
    QTest::newRow("Page Up turns back") << "page" << 2 << int(Qt::Key_PageUp) << 1 << true;
    QTest::newRow("End") << "page" << 0 << int(Qt::Key_End) << 3 << false;
    QTest::newRow("Home") << "page" << 3 << int(Qt::Key_Home) << 0 << true;
    // Zoomed in, Page Down reads on a screen at a time on the same page.
    QTest::newRow("Page Down in a zoomed page") << "4.0" << 1 << int(Qt::Key_PageDown) << 1 << false;
}

void TestViewer::pageKeys()
{
    QFETCH(QString, zoom);
    QFETCH(int, startPage);
    QFETCH(int, key);
    QFETCH(int, expectedPage);
    QFETCH(bool, pageAtTop);
    openSample();
    if (zoom == QLatin1String("page"))
        view()->setZoom(PageView::Zoom::FitPage);
    else
        view()->setZoomFactor(zoom.toDouble());
    view()->goToPage(startPage);
    QCOMPARE(view()->currentPage(), startPage);
    const int before = view()->pageRectInViewport(startPage).top();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key(key));
    QCOMPARE(view()->currentPage(), expectedPage);
    const QRect page = view()->pageRectInViewport(expectedPage);
    if (pageAtTop) {
        QVERIFY2(page.top() >= 0 && page.top() <= 16, qPrintable(QString::number(page.top())));
    } else {
        QVERIFY(page.intersects(view()->viewport()->rect()));
        if (expectedPage == startPage)
            QCOMPARE(page.top(), before - view()->verticalScrollBar()->pageStep());
    }
    QCOMPARE(child<QLineEdit>("pageField")->text(), QString::number(expectedPage + 1));
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
}

void TestViewer::pageFieldAndGoTo()
{
    auto field = child<QLineEdit>("pageField");
    auto count = child<QLabel>("pageCountLabel");
    QVERIFY(field && count);
    QVERIFY(!field->isEnabled());
    QVERIFY(!action("goToPageAction")->isEnabled());
    openSample();
    QCOMPARE(count->text(), QStringLiteral("/ 4"));
    QCOMPARE(field->text(), QStringLiteral("1"));

    // Ctrl+G puts the cursor into the field with its text selected: typing replaces it.
    QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+G")));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(view()->currentPage(), 2);
    QVERIFY(view()->pageRectInViewport(2).top() <= 16);
    QCOMPARE(field->text(), QStringLiteral("3"));

    // A page that is not there, or no number, goes nowhere; the field shows the page again.
    for (const QString &typed : {QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("x")}) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(view()->currentPage(), 2);
        QCOMPARE(field->text(), QStringLiteral("3"));
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("2"));
    view()->setFocus(); // leaving the field half typed
    QCOMPARE(field->text(), QStringLiteral("3"));

    // Scrolling by hand moves the current page too.
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->minimum());
    QCOMPARE(field->text(), QStringLiteral("1"));
}

void TestViewer::thumbnailsFollowChangesAndUndo()
{
    openSample();
    ThumbnailPanel *panel = window()->thumbnailPanel();
    QVERIFY(panel->isVisible());
    // Tall enough for the four thumbnails, which are drawn only while they can be seen.
    window()->resize(1100, 860);
    QCOMPARE(panel->model()->rowCount(), 4);
    waitForThumbnails();
    // What the panel paints for the page.
    auto thumbnail = [panel](int page) {
        return panel->model()->index(page, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    const QImage plain = thumbnail(0);
    QCOMPARE(backgroundShare(plain), 0.0);

    // The change notice draws them again with the background under the text.
    addBackground(window()->document());
    QTRY_VERIFY_WITH_TIMEOUT(backgroundShare(thumbnail(0)) > 0.3, kSettle);
    waitForThumbnails();
    QVERIFY(backgroundShare(thumbnail(3)) > 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    const QRect page = view()->pageRectInViewport(0).intersected(view()->viewport()->rect());
    QVERIFY(backgroundShare(view()->viewport()->grab(page).toImage()) > 0.3);

    // And undo takes it away again, from the thumbnails as from the pages.
    QTest::keySequence(window(), QKeySequence::Undo);
    QTRY_COMPARE_WITH_TIMEOUT(backgroundShare(thumbnail(0)), 0.0, kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    QCOMPARE(backgroundShare(view()->viewport()->grab(page).toImage()), 0.0);
    QTest::keySequence(window(), QKeySequence::Redo);
    QTRY_VERIFY_WITH_TIMEOUT(backgroundShare(thumbnail(0)) > 0.3, kSettle);
}

void TestViewer::thumbnailsChooseAndHide()
{
    openSample();
    ThumbnailPanel *panel = window()->thumbnailPanel();
    waitForThumbnails();
    // Choosing a thumbnail goes to its page; going to a page marks its thumbnail.
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->visualRect(panel->model()->index(2, 0)).center());
    QCOMPARE(view()->currentPage(), 2);
    view()->goToPage(1);
    QCOMPARE(panel->currentIndex().row(), 1);

    // F4 hides the panel and gives its room to the pages; F4 again shows it.
    const int width = view()->width();
    QTest::keyClick(window(), Qt::Key_F4);
    QVERIFY(panel->isHidden());
    QVERIFY(!action("thumbnailsAction")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(view()->width() > width, kSettle);
    QTest::keyClick(window(), Qt::Key_F4);
    QVERIFY(panel->isVisible());
    waitForThumbnails();
}

void TestViewer::longDocumentCostsNothingPerPage()
{
    // A thumbnail's picture alone is 64 KiB: made for each of 20,000 pages, 1.3 GB.
    constexpr int kPages = 20000;
    const QString path = m_fixture.filePath(QStringLiteral("long.pdf"));
    QVERIFY(PdfFixtures::writeSharedContent(path, kPages));
    ThumbnailPanel *panel = window()->thumbnailPanel();
    const qint64 before = residentBytes();
    QVERIFY(before > 0);
    QVERIFY(window()->openFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    waitForThumbnails();
    QCOMPARE(view()->pageCount(), kPages);
    QCOMPARE(panel->model()->rowCount(), kPages);

    // Through to the end and back to the middle, as a user looking for a page does.
    panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
    waitForThumbnails();
    const QModelIndex last = panel->model()->index(kPages - 1, 0);
    QVERIFY(panel->viewport()->rect().intersects(panel->visualRect(last)));
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->visualRect(last).center());
    QCOMPARE(view()->currentPage(), kPages - 1);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    view()->goToPage(kPages / 2);
    QCOMPARE(panel->currentIndex().row(), kPages / 2);
    waitForThumbnails();
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);

    // Zoomed in, the strip is far taller than a widget can be (16,777,215 pixels); the
    // last page is still there to go to, and drawn.
    view()->setZoomFactor(2.0);
    view()->goToPage(kPages - 1);
    QVERIFY(view()->verticalScrollBar()->maximum() > 16777215);
    QVERIFY(view()->viewport()->rect().intersects(view()->pageRectInViewport(kPages - 1)));
    QCOMPARE(view()->currentPage(), kPages - 1);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    const QRect lastShown = view()->pageRectInViewport(kPages - 1).intersected(view()->viewport()->rect());
    QVERIFY(!view()->viewport()->grab(lastShown).toImage().isNull());

    // The pictures kept are those near the view, whatever the length.
    const int thumbnailBytes = ThumbnailPanel::thumbnailBox().width() * ThumbnailPanel::thumbnailBox().height() * 4;
    QVERIFY(panel->thumbnails()->keptPictureCount() <= ThumbnailModel::pictureBudgetBytes() / thumbnailBytes + 1);
    // qpdf's own objects of the pages are most of what is left; a wide margin over them.
    const qint64 grown = residentBytes() - before;
    QVERIFY2(grown < 300ll << 20, qPrintable(QStringLiteral("%1 MiB").arg(grown >> 20)));
}

void TestViewer::pageSizesReadLaterAreLaidOut()
{
    // The first pages' sizes are read before the first page shows, the others after: a
    // later page of another size is laid out as itself once they are.
    QVector<PdfFixtures::PageLayout> pages(2600);
    for (int page = 2400; page < pages.size(); ++page)
        pages[page].mediaBox = QRectF(0, 0, 792, 612);
    const QString path = m_fixture.filePath(QStringLiteral("mixed.pdf"));
    QVERIFY(PdfFixtures::writePages(path, pages));
    QVERIFY(window()->openFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(view()->pageRectInViewport(2500).width() > view()->pageRectInViewport(0).width(), kSettle);
    const QRect portrait = view()->pageRectInViewport(0);
    const QRect landscape = view()->pageRectInViewport(2500);
    QVERIFY(std::abs(double(landscape.height()) / landscape.width() - 612.0 / 792) < 0.01);
    // Fitted to the width: the widest page, come later, is the one fitted.
    QVERIFY(std::abs(double(portrait.width()) / landscape.width() - 612.0 / 792) < 0.01);
    QVERIFY(landscape.right() < view()->viewport()->width());
    view()->goToPage(2500);
    QVERIFY(view()->viewport()->rect().contains(view()->pageRectInViewport(2500).topLeft()));
    QCOMPARE(view()->currentPage(), 2500);
}

void TestViewer::longPageTreeIsReadBehindThePage_data()
{
    QTest::addColumn<bool>("changeFirst");
    QTest::newRow("read, then changed") << false;
    QTest::newRow("changed before it is read") << true;
}

void TestViewer::longPageTreeIsReadBehindThePage()
{
    // Page 1 shows before the tree is read; a background entry used before the reading is
    // done readies the rest itself and changes every page, and the reader then finds
    // nothing left; nothing of it is told to the user.
    QFETCH(bool, changeFirst);
    constexpr int kPages = kLongPages;
    const QString path = m_fixture.filePath(QStringLiteral("long.pdf"));
    QVERIFY(PdfFixtures::writeSharedContent(path, kPages));
    MessageBoxCloser closer;
    QVERIFY(window()->openFile(path));
    PdfDocument *document = window()->document();
    QVERIFY(document->pageTreeDeferred());
    QCOMPARE(view()->pageCount(), kPages);
    if (changeFirst)
        addBackground(document);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(!document->pageTreeDeferred() && view()->pageSizesKnown(), kSettle);
    if (!changeFirst)
        addBackground(document);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    view()->goToPage(kPages - 1);
    QTRY_VERIFY_WITH_TIMEOUT(view()->isRenderingIdle(), kSettle);
    const QRect last = view()->pageRectInViewport(kPages - 1).intersected(view()->viewport()->rect());
    QVERIFY(backgroundShare(view()->viewport()->grab(last).toImage()) > 0.3);
    QCOMPARE(window()->document(), document);
    QCOMPARE(view()->pageCount(), kPages);
    QCOMPARE(closer.seen, QStringList());
}

void TestViewer::longPageTreeRefusedLaterClosesIt()
{
    // A tree nested too deep is found once the reading gets to it: the document closes
    // with the message an open reading the whole tree would have given.
    const QString path = m_fixture.filePath(QStringLiteral("deep.pdf"));
    QVERIFY(PdfFixtures::writeSharedContentWithDeepBranch(path, kLongPages, PdfDocument::kPageTreeDepthLimit + 1));
    QString refusal;
    QVERIFY(!PdfDocument::open(path, QString(), &refusal, nullptr));
    MessageBoxCloser closer;
    QVERIFY(window()->openFile(path));
    QVERIFY(window()->document());
    QTRY_VERIFY_WITH_TIMEOUT(!window()->document(), kSettle);
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen, QStringList{QStringLiteral("openError")}, kSettle);
    QCOMPARE(view()->pageCount(), 0);
    QVERIFY(refusal.contains(QLatin1String("nested more than")));
}

void TestViewer::picturesKeptNearTheViewOnly()
{
    // Ten pages with a picture each; pages 4 and 5 in view, memory for four pictures.
    PageCanvas canvas;
    canvas.setPages(QVector<QSizeF>(10, QSizeF(100, 100)));
    canvas.setScale(1.0);
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    for (int page = 0; page < 10; ++page)
        canvas.setPicture(page, canvas.generation(page), picture, 1.0);
    canvas.keepPicturesNear(4, 5, 4 * picture.sizeInBytes());
    QVector<int> kept;
    for (int page = 0; page < 10; ++page) {
        if (!canvas.needsPicture(page))
            kept.append(page);
    }
    // Those in view, then one neighbour on each side.
    QCOMPARE(kept, (QVector<int>{3, 4, 5, 6}));
    // Pages in view keep theirs even beyond the budget.
    canvas.keepPicturesNear(4, 5, 0);
    QVERIFY(!canvas.needsPicture(4) && !canvas.needsPicture(5));
    QVERIFY(canvas.needsPicture(3) && canvas.needsPicture(6));
}

void TestViewer::printShowsTheBackground()
{
    openSample();
    addBackground(window()->document());
    const QString output = m_fixture.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QPageSize::A4)); // the sample's pages
    printer.setFromTo(2, 3);
    printer.setPrintRange(QPrinter::PageRange);
    QVERIFY(window()->printTo(&printer));

    // The two pages asked for, each with the background all over its margins.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {output});
    QVERIFY(info.waitForFinished(20000));
    QVERIFY2(info.readAllStandardOutput().contains("Pages:           2"), "the printed file has not two pages");
    QProcess draw;
    const QString prefix = m_fixture.filePath(QStringLiteral("printed"));
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), output, prefix});
    QVERIFY(draw.waitForFinished(20000));
    QCOMPARE(draw.exitCode(), 0);
    for (const QString &name : {QStringLiteral("printed-1.png"), QStringLiteral("printed-2.png")}) {
        const QImage page(m_fixture.filePath(name));
        QVERIFY2(!page.isNull(), qPrintable(name));
        QVERIFY2(isBackground(page.pixel(3, 3)), qPrintable(QColor(page.pixel(3, 3)).name()));
        QVERIFY(backgroundShare(page) > 0.3);
    }
}

void TestViewer::refusedPrinterSaysSo()
{
    openSample();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_fixture.filePath(QStringLiteral("no/such/folder/printed.pdf")));
    MessageBoxCloser closer;
    QVERIFY(!window()->printTo(&printer));
    QCOMPARE(closer.seen, QStringList{QStringLiteral("printError")});
    // The document is as it was and the editor goes on.
    QVERIFY(!window()->document()->isModified());
    QVERIFY(action("printAction")->isEnabled());
}

void TestViewer::stoppedPrintEndsCleanly()
{
    openSample();
    const QString output = m_fixture.filePath(QStringLiteral("stopped.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setResolution(72);
    QVector<int> asked;
    QString error;
    bool cancelled = false;
    // The user stops it after the first page.
    const bool printed = DocumentPrinter(window()->document())
                             .print(
                                 &printer,
                                 [&asked](int done, int total) {
                                     asked.append(done);
                                     return total == 4 && done < 1;
                                 },
                                 &error, &cancelled);
    QVERIFY(!printed);
    QVERIFY(cancelled);
    QVERIFY(!error.isEmpty());
    QCOMPARE(asked, QVector<int>{1});
    QVERIFY(!window()->document()->isModified());
    // The next job prints whole.
    QPrinter again(QPrinter::HighResolution);
    again.setOutputFormat(QPrinter::PdfFormat);
    again.setOutputFileName(output);
    again.setResolution(72);
    QVERIFY(window()->printTo(&again));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {output});
    QVERIFY(info.waitForFinished(20000));
    QVERIFY(info.readAllStandardOutput().contains("Pages:           4"));
}

void TestViewer::windowRemembersItsState()
{
    // Kept with the test's own configuration, never the user's.
    QVERIFY(WindowStateStore::storePath().startsWith(QFileInfo(m_fixture.config().path()).absolutePath()));
    openSample();
    view()->setZoomFactor(1.5);
    window()->setThumbnailsShown(false);
    // A size the screen has room for, so that it comes back as it was.
    const QSize room = window()->screen()->availableGeometry().size() - QSize(100, 100);
    const QSize size(qMin(900, room.width()), qMin(700, room.height()));
    window()->resize(size);
    QVERIFY(window()->close());

    QVERIFY(m_fixture.showNewWindow());
    QCOMPARE(window()->size(), size);
    QVERIFY(window()->thumbnailPanel()->isHidden());
    QCOMPARE(view()->zoom(), PageView::Zoom::Factor);
    QVERIFY(std::abs(view()->zoomFactor() - 1.5) < 1e-6);

    // A fit is remembered as a fit, and the panel as shown.
    view()->setZoom(PageView::Zoom::FitPage);
    window()->setThumbnailsShown(true);
    QVERIFY(window()->close());
    QVERIFY(m_fixture.showNewWindow());
    QCOMPARE(view()->zoom(), PageView::Zoom::FitPage);
    QVERIFY(!window()->thumbnailPanel()->isHidden());
}

void TestViewer::screenshotPicturesWhateverIsUp_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<bool>("wholeEditor"); // the picture is of the editor, not a window over it

    // The document has no background: the entry answers with a prompt, not the dialog.
    QTest::newRow("a prompt") << "UpdateBackGround_Edit" << 0 << false;
    QTest::newRow("the print dialog") << "printAction" << 0 << false;
    QTest::newRow("no window at all") << "" << 0 << true;
    QTest::newRow("no such entry") << "NoSuchEntry" << 1 << true;
}

void TestViewer::screenshotPicturesWhateverIsUp()
{
    QFETCH(QString, entry);
    QFETCH(int, expectedExit);
    QFETCH(bool, wholeEditor);
    const QString picture = m_fixture.filePath(QStringLiteral("shot.png"));
    QStringList arguments{QStringLiteral("--screenshot"), picture};
    if (!entry.isEmpty())
        arguments << QStringLiteral("--run") << entry;
    arguments << QStringLiteral(PDFBG_SAMPLE_PDF);
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PDFBG_HOST_CONFIG"), m_fixture.config().path());
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(PDFBG_EDITOR), arguments);
    QVERIFY(editor.waitForStarted());
    // The editor ends by itself; a window waiting for a user would keep it here.
    if (!editor.waitForFinished(25000)) {
        editor.kill();
        editor.waitForFinished();
        QFAIL("the editor did not end");
    }
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), expectedExit);
    if (expectedExit != 0)
        return;
    const QImage shot(picture);
    QVERIFY(!shot.isNull());
    // The first window fitted to the offscreen platform's one screen: 800x600 with Qt 5,
    // larger with Qt 6; the prompt and the print dialog are smaller than that.
    const QSize firstWindow =
        WindowPlacement::fit(QRect(0, 0, 1100, 860), QRect(0, 0, 800, 600), WindowPlacement::assumedFrame()).size();
    QCOMPARE(shot.width() >= firstWindow.width() && shot.height() >= firstWindow.height(), wholeEditor);
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
