// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window on the screen it opens on: the first window and a geometry restored
// from another screen must fit the screen's available geometry, title bar and status bar
// included, at every scale.

#include "support/testhostconfig.h"
#include "support/windowtesthost.h"

#include "app/editorwindow.h"
#include "app/windowplacement.h"
#include "app/windowstatestore.h"

#include <QScreen>
#include <QtTest>

namespace {

// The first window's size, as the editor asks for it before it knows the screen.
const QRect kFirstWindow(0, 0, 1100, 860);
// A panel along the bottom of the screen, as desktops have: its height in pixels.
constexpr int kPanelPixels = 48;

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void shownWindowFitsItsScreen_data();
    void shownWindowFitsItsScreen();

private:
    TestHostConfig m_config;
    WindowTestHost m_host;
};

void TestWindowPlacement::initTestCase()
{
    m_host.start();
}

void TestWindowPlacement::cleanupTestCase()
{
    m_host.stop();
}

void TestWindowPlacement::fitsTheScreen_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("available");
    // Screens in pixels; at a scale the window works in pixels divided by it. The second
    // screen of each size lies right of a first one, as a screen of two does.
    const QList<QSize> screens = {QSize(1600, 1000), QSize(1920, 1200)};
    const QList<qreal> scales = {1.0, 1.25, 1.5, 2.0};
    for (const QSize &pixels : screens) {
        for (const qreal scale : scales) {
            for (const int left : {0, 1}) {
                const QSize size(qRound(pixels.width() / scale), qRound((pixels.height() - kPanelPixels) / scale));
                const QRect available(QPoint(left * size.width(), 0), size);
                const QString name = QStringLiteral("%1x%2 at %3%4")
                                         .arg(pixels.width())
                                         .arg(pixels.height())
                                         .arg(scale)
                                         .arg(left ? QStringLiteral(", right screen") : QString());
                const QPoint origin = available.topLeft();
                QTest::newRow(qPrintable(name + QStringLiteral(", first window")))
                    << kFirstWindow.translated(origin) << available;
                // Saved on a larger screen, partly past this one's right and bottom edges.
                QTest::newRow(qPrintable(name + QStringLiteral(", restored from a larger screen")))
                    << QRect(origin + QPoint(700, 500), QSize(1800, 1150)) << available;
                QTest::newRow(qPrintable(name + QStringLiteral(", restored above and left of it")))
                    << QRect(origin - QPoint(300, 200), QSize(640, 480)) << available;
                QTest::newRow(qPrintable(name + QStringLiteral(", small and inside")))
                    << QRect(origin + QPoint(100, 80), QSize(500, 400)) << available;
            }
        }
    }
}

void TestWindowPlacement::fitsTheScreen()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    const QMargins frame = WindowPlacement::assumedFrame();
    const QRect fitted = WindowPlacement::fit(wanted, available, frame);

    // The frame with the title bar lies on the screen, and so does the status bar.
    QVERIFY2(
        available.contains(fitted.marginsAdded(frame)),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(fitted.x()).arg(fitted.y()).arg(fitted.width()).arg(fitted.height())));
    // Never larger than asked for; as large as the screen allows where it is smaller.
    const QSize room = available.marginsRemoved(frame).size();
    QCOMPARE(fitted.width(), qMin(wanted.width(), room.width()));
    QCOMPARE(fitted.height(), qMin(wanted.height(), room.height()));
    // A window that fits stays where it is.
    if (available.contains(wanted.marginsAdded(frame)))
        QCOMPARE(fitted, wanted);
}

void TestWindowPlacement::shownWindowFitsItsScreen_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("first window") << false;
    QTest::newRow("restored from a larger screen") << true;
}

void TestWindowPlacement::shownWindowFitsItsScreen()
{
    QFETCH(bool, restored);
    m_config.clear();
    WindowStateStore::clear();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (restored) {
        // A window as large as the screen and more, saved past its bottom right corner.
        QVERIFY(m_host.showNewWindow());
        m_host.window()->setGeometry(QRect(available.center(), available.size() * 1.5));
        QVERIFY(m_host.window()->close());
        m_host.closeWindow();
        QVERIFY(!WindowStateStore::load().geometry.isEmpty());
    }
    QVERIFY(m_host.showNewWindow());
    EditorWindow *window = m_host.window();
    QScreen *screen = window->screen();
    QVERIFY(screen);
    // Where the window manager draws no frame the window itself must fit.
    const QRect outside = window->frameGeometry();
    QVERIFY2(screen->availableGeometry().contains(outside), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                                           .arg(outside.x())
                                                                           .arg(outside.y())
                                                                           .arg(outside.width())
                                                                           .arg(outside.height())
                                                                           .arg(screen->availableGeometry().width())
                                                                           .arg(screen->availableGeometry().height())));
    m_host.closeWindow();
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
