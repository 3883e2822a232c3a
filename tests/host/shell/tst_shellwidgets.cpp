// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/gesturetomousehelper.h"
#include "shell/kdrawhelpfunc.h"
#include "shell/kdrawhelper.h"
#include "shell/kshadowborder.h"
#include "shell/kshadowwindow.h"
#include "shell/kwindowedge.h"
#include "shell/kwindowtranslucency.h"
#include "shell/kvexastyle.h"

#include "testhostconfig.h"

#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The widget tests check real geometry, events and drawn pixels, so they wait for exposure before
// they measure. What is shown around a window depends on whether the platform has translucent
// windows: of shadowFollowsItsWindow and outlineInsideWithoutTranslucency, one runs and the other
// skips itself.
class TestShellWidgets : public QObject
{
    Q_OBJECT
private slots:
    void dpiFactorFromSetting_data();
    void dpiFactorFromSetting();
    void boundPathRoundsOnlyNamedCorners();
    void elideInTheMiddle();
    void tapOnListViewportClicks();
    void shadowFollowsItsWindow();
    void outlineInsideWithoutTranslucency();
    void shadowWindowShape();
    void translucencyRule_data();
    void translucencyRule();
    void hostIconsExist();
};

// A factor of -1 stands for "work it out from the screen", since that value differs between
// machines. An invalid QVariant means the setting is not written at all.
void TestShellWidgets::dpiFactorFromSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<double>("factor");
    QTest::newRow("from the screen") << QVariant() << -1.0;
    QTest::newRow("1.25") << QVariant(1.25) << 1.25;
    QTest::newRow("2") << QVariant(2.0) << 2.0;
    QTest::newRow("nonsense falls back to the screen") << QVariant(QStringLiteral("big")) << -1.0;
}

// The rows run in one process with different settings, so dpi() must not hold on to the first
// value it read.
void TestShellWidgets::dpiFactorFromSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(double, factor);
    // 96 dots per inch count as factor 1, so a screen of 120 gives 1.25.
    if (factor < 0)
        factor = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96.0;
    TestHostConfig config;
    if (setting.isValid())
        config.set(QStringLiteral("Style"), QStringLiteral("DpiScale"), setting);
    QCOMPARE(KVEXAStyle::dpi(), factor);
    QCOMPARE(KVEXAStyle::dpiScaled(12), 12 * factor);
    // Sizes and margins are cut to whole pixels, not rounded: at 1.25, 690 by 537 becomes 862.5 by
    // 671.25 and so 862 by 671.
    QCOMPARE(KVEXAStyle::dpiScaledSize(QSize(690, 537)), QSize(int(690 * factor), int(537 * factor)));
    QCOMPARE(KVEXAStyle::dpiScaledMargins(QMargins(40, 10, 40, 0)),
             QMargins(int(40 * factor), int(10 * factor), int(40 * factor), 0));
}

void TestShellWidgets::boundPathRoundsOnlyNamedCorners()
{
    const QRect r(0, 0, 100, 40);
    // Each point lies 0.2 inside a square corner of the path, whose edges run half a pixel inside
    // the rectangle. With radius 6 the arc's centre is at (6.5, 6.5), about 8.2 from (0.7, 0.7),
    // so rounding leaves the point outside.
    const QPointF topLeft(0.7, 0.7), bottomLeft(0.7, 39.3), bottomRight(99.3, 39.3);
    const QPainterPath all = KDrawHelpFunc::getBoundPath(r, 6, KDrawHelpFunc::AllCorners);
    QVERIFY(!all.contains(topLeft));
    QVERIFY(!all.contains(bottomLeft));
    QVERIFY(all.contains(QPointF(50, 20)));
    const QPainterPath top = KDrawHelpFunc::getBoundPath(r, 6, KDrawHelpFunc::TopLeft | KDrawHelpFunc::TopRight);
    QVERIFY(!top.contains(topLeft));
    QVERIFY(top.contains(bottomLeft));
    QVERIFY(top.contains(bottomRight));
    // The half-pixel inset puts a one-pixel pen onto whole pixels: 100 by 40 becomes 99 by 39,
    // starting at 0.5.
    QCOMPARE(KDrawHelpFunc::getBoundPath(r, 0, 15).boundingRect(), QRectF(0.5, 0.5, 99, 39));
}

void TestShellWidgets::elideInTheMiddle()
{
    QLabel label;
    const QFont font = label.font();
    // A text that fits keeps its mnemonic ampersand and gets no tooltip, as there is nothing
    // hidden to show.
    KDrawHelper::setElideContent(&label, QStringLiteral("Hori&zontal:"), 1000, font);
    QCOMPARE(label.text(), QStringLiteral("Hori&zontal:"));
    QVERIFY(label.toolTip().isEmpty());
    const QString longText = QStringLiteral("A very long label text that cannot fit");
    KDrawHelper::setElideContent(&label, longText, 60, font);
    // The ellipsis character, with the first and last letters still in place, shows that the cut
    // is in the middle. The width is measured in the same font that was passed in, and the tooltip
    // carries the full text.
    QVERIFY(label.text().contains(QChar(0x2026)));
    QVERIFY(label.text().startsWith(QLatin1Char('A')));
    QVERIFY2(label.text().endsWith(QStringLiteral("t")), qPrintable(label.text()));
    QVERIFY(QFontMetrics(font).horizontalAdvance(label.text()) <= 60);
    QCOMPARE(label.toolTip(), longText);
}

void TestShellWidgets::tapOnListViewportClicks()
{
    QListWidget list;
    list.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    list.resize(200, 120);
    // Two helpers watch the same viewport. The one with flag 1 has to produce the click, while the
    // one with flag 0 must never call its callback.
    new GestureToMouseHelper(list.viewport(), 1, 0, nullptr);
    QPoint tapped;
    auto *withCallback = new GestureToMouseHelper(list.viewport(), 0, 0, [&tapped](const QPoint &p) { tapped = p; });
    Q_UNUSED(withCallback)
    list.show();
    // Item positions are only dependable once the list is shown and laid out, so the tap point is
    // computed after this.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<QListWidgetItem *> clicks;
    connect(&list, &QListWidget::itemClicked, this, [&clicks](QListWidgetItem *item) { clicks << item; });
    const QPoint at = list.visualItemRect(list.item(1)).center();
    // A QTouchDevice in Qt 5, a QPointingDevice in Qt 6.
    auto *device = QTest::createTouchDevice();
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 leaves the device to the test; Qt 5 keeps it in its own list of devices.
    const std::unique_ptr<QPointingDevice> ownedDevice(device);
#endif
    // The sequence sends its event when the temporary object dies at the end of the statement, so
    // press and release arrive as two events. The typed null pointer selects the QWidget overload,
    // and the position is then relative to the viewport.
    QTest::touchEvent(list.viewport(), device).press(0, at, static_cast<QWidget *>(nullptr));
    QTest::touchEvent(list.viewport(), device).release(0, at, static_cast<QWidget *>(nullptr));
    // Exactly one click: this catches a lost tap as well as one delivered twice.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first(), list.item(1));
    // A touch that moves is a swipe, not a tap; a helper with flag 0 does nothing.
    const QPoint far = at + QPoint(0, 40);
    QTest::touchEvent(list.viewport(), device).press(0, at, static_cast<QWidget *>(nullptr));
    QTest::touchEvent(list.viewport(), device).move(0, far, static_cast<QWidget *>(nullptr));
    QTest::touchEvent(list.viewport(), device).release(0, far, static_cast<QWidget *>(nullptr));
    QCOMPARE(clicks.count(), 1);
    // Still the default point after both the tap and the swipe. The item's centre is not (0, 0),
    // so a callback that ran would show here.
    QCOMPARE(tapped, QPoint());
}

void TestShellWidgets::shadowFollowsItsWindow()
{
    if (!KWindowTranslucency::isAvailable())
        QSKIP("the soft shadow needs translucent windows (the screen tests run it with a compositing manager)");
    // Without a frame from the window manager, frameGeometry() is the window's own rectangle, and
    // the shadow can be compared with it directly.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *border = new KShadowBorder(&window, &window, 20);
    window.setGeometry(200, 150, 300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Polled, since the shadow need not be there as soon as the window is exposed. The pointer is
    // tested first because it may still be null.
    QTRY_VERIFY(border->shadowWindow() && border->shadowWindow()->isVisible());
    QWidget *shadow = border->shadowWindow();
    // A margin of 20 on each side turns 300 by 100 at (200, 150) into 340 by 140 at (180, 130).
    QCOMPARE(shadow->geometry(), window.frameGeometry().adjusted(-20, -20, 20, 20));
    window.move(260, 180);
    // Compared without waiting: the shadow has to follow within the move itself, or it would trail
    // behind a dragged window. Hiding is held to the same below.
    QCOMPARE(shadow->geometry(), window.frameGeometry().adjusted(-20, -20, 20, 20));
    window.hide();
    QVERIFY(!shadow->isVisible());
}

// Without translucent windows (offscreen, or X11 without a compositing manager) nothing
// is drawn outside the window: no shadow window, and the outline is the edge inside it,
// above children made after the border. A second border on the same window adds nothing.
void TestShellWidgets::outlineInsideWithoutTranslucency()
{
    if (KWindowTranslucency::isAvailable())
        QSKIP("here windows can be translucent: the soft shadow is shown instead");
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto *border = new KShadowBorder(&window, &window, 20);
    auto *second = new KShadowBorder(&window, &window, 20);
    auto *content = new QWidget(&window);
    content->setAutoFillBackground(true);
    QPalette red = content->palette();
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    auto *layout = new QVBoxLayout(&window);
    // With no margins the red content reaches the window's border, so any outline colour found
    // there must come from the edge drawn over it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window.setGeometry(200, 150, 300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!border->shadowWindow());
    QVERIFY(!second->shadowWindow());
    QVERIFY(!second->edge());
    QCOMPARE(window.findChildren<KWindowEdge *>().size(), 1);
    QVERIFY(border->edge()->isVisible());
    const QImage drawn = window.grab().toImage();
    // The middle of each side; for 300 by 100 the last column is 299 and the last row 99. One
    // pixel further in the content must be red again, which fixes the outline at one pixel wide.
    for (const QPoint &onEdge : {QPoint(0, 50), QPoint(299, 50), QPoint(150, 0), QPoint(150, 99)})
        QCOMPARE(QColor(drawn.pixel(onEdge)), KWindowEdge::color());
    QCOMPARE(QColor(drawn.pixel(1, 50)), QColor(Qt::red));
    QCOMPARE(QColor(drawn.pixel(150, 50)), QColor(Qt::red));
    // The edge follows the window's size.
    window.resize(340, 120);
    QTRY_COMPARE(border->edge()->geometry(), QRect(0, 0, 340, 120));
    // Clicks go through it.
    QCOMPARE(window.childAt(150, 50), content);
}

void TestShellWidgets::shadowWindowShape()
{
    KShadowWindow shadow(20);
    shadow.setGeometry(100, 100, 340, 140);
    shadow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shadow));
    // The target in the shadow window's own coordinates: 340 by 140 less 20 on every side.
    const QRect target(20, 20, 300, 100);
    // Its shape never covers the target, whichever window the manager stacks on top.
    QVERIFY(!shadow.mask().intersects(target));
    QVERIFY(shadow.mask().contains(QPoint(19, 60)));
    QVERIFY(shadow.mask().contains(QPoint(5, 60)));
    QVERIFY(shadow.testAttribute(Qt::WA_TranslucentBackground));
    const QImage drawn = shadow.grab().toImage();
    // Column 19 is the last one before the target. Row 60 is well away from the corners, so only
    // the horizontal fade is measured.
    const QRgb edge = drawn.pixel(19, 60);
    // Darkest next to the target, fading out to nothing at the outer edge.
    QVERIFY(qAlpha(edge) > qAlpha(drawn.pixel(10, 60)));
    QVERIFY(qAlpha(drawn.pixel(10, 60)) > 0);
    QCOMPARE(qAlpha(drawn.pixel(0, 60)), 0);
}

// The compositing flag decides only for "xcb". Wayland, Windows and macOS are available even with
// false, and offscreen is not available even with true.
void TestShellWidgets::translucencyRule_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("compositing");
    QTest::addColumn<bool>("available");
    QTest::newRow("X11 with a compositing manager") << "xcb" << true << true;
    QTest::newRow("X11 without one") << "xcb" << false << false;
    QTest::newRow("Wayland") << "wayland" << false << true;
    QTest::newRow("Wayland on EGL") << "wayland-egl" << false << true;
    QTest::newRow("Windows") << "windows" << false << true;
    QTest::newRow("macOS") << "cocoa" << false << true;
    QTest::newRow("offscreen") << "offscreen" << true << false;
    QTest::newRow("VNC") << "vnc" << false << false;
    QTest::newRow("framebuffer") << "linuxfb" << false << false;
}

void TestShellWidgets::translucencyRule()
{
    QFETCH(QString, platform);
    QFETCH(bool, compositing);
    QFETCH(bool, available);
    // This overload takes the platform and the flag as arguments, so every platform's rule can be
    // checked on one machine.
    QCOMPARE(KWindowTranslucency::isAvailable(platform, compositing), available);
}

void TestShellWidgets::hostIconsExist()
{
    for (const char *path : {":/icons_svg/6x6/p-down-arrow.svg", ":/icons_svg/6x6/p-down-arrow-disable.svg",
                             ":/icons/16x16/pdfbackground_wari.svg", ":/icons/16x16/pdfbackground_err.svg",
                             ":/icons/16x16/watermark-info.png", ":/icons/32x32/watermark-info.png",
                             ":/icons_svg/24x24/dialog-close-hover.svg", ":/icons_svg/14x14/page-end-disabled.svg",
                             ":/icons_svg/16x16/radio-checked.svg", ":/icons_svg/10x10/checkbox-check.svg"}) {
        // QIcon accepts a path that does not exist without complaint and only yields a null
        // pixmap, so a missing resource would otherwise just show as an empty icon.
        const QPixmap pixmap = QIcon(QString::fromLatin1(path)).pixmap(QSize(16, 16));
        QVERIFY2(!pixmap.isNull(), path);
    }
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
