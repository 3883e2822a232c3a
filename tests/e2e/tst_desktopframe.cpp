// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog as the screen shows it, not as the widget paints itself: on a real
// X server a translucent window without a compositing manager shows black where it is
// clear. The screen under the open dialog must show what the dialog paints, and the ring
// around it must not be black, with or without a compositing manager.
//
// The host configuration (scale, language) comes from PDFBG_HOST_CONFIG. With
// PDFBG_SCREENSHOT_DIR the screen around the dialog is saved there as
// dialog-<PDFBG_SCREENSHOT_TAG>.png and the dialog alone as dialog-<tag>-inner.png; with
// PDFBG_SCREENSHOT_COMPARE (an inner picture taken under the other window manager set-up)
// the dialog must look the same as there.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"
#include "shell/kwindowtranslucency.h"
#include "support/modaldialogwatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kShadow = 20;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 24 && qAbs(qGreen(a) - qGreen(b)) <= 24 && qAbs(qBlue(a) - qBlue(b)) <= 24;
}

// Share of the pixels of `area` that differ between two pictures of the same size.
double differing(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(a.pixel(x, y), b.pixel(x, y)) ? 0 : 1;
    }
    return double(count) / (area.width() * area.height());
}

// Share of the pixels of `image` outside `hole` that are black, or nearly.
double blackShare(const QImage &image, const QRect &hole)
{
    int black = 0, all = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (hole.contains(x, y))
                continue;
            ++all;
            black += qMax(qMax(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y))), qBlue(image.pixel(x, y))) < 40;
        }
    }
    return all ? double(black) / all : 0;
}

} // namespace

class TestDesktopFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogIsDrawnOnScreen();

private:
    // As the editor starts: its catalogues (and the plug-in's, which it installs itself)
    // in the configured language, so that the pictures show what a user sees.
    KAppTranslators m_translators;
    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
};

void TestDesktopFrame::initTestCase()
{
    QVERIFY(m_dir.isValid());
    KCoreApplication::setTranslator(&m_translators);
    m_translators.installTranslation(QStringLiteral(PDFBG_CATALOGUE_DIR "/"), EditorWindow::catalogueFiles());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestDesktopFrame::cleanupTestCase()
{
    m_window.reset();
    m_translators.uninstallTranslation(QStringLiteral(PDFBG_CATALOGUE_DIR "/"));
    KCoreApplication::setTranslator(nullptr);
    m_host.stop();
}

void TestDesktopFrame::dialogIsDrawnOnScreen()
{
    // Offscreen every window is an image of its own and the screen shows none of them.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (scripts/xvfb-leg.sh runs it under Xvfb)");
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->setGeometry(40, 40, 1100, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));

    QImage screen, painted;
    QRect dialogRect;
    ModalDialogWatcher watcher([&](QWidget *dialog) {
        if (!dialog->inherits("KxPdfBackGroundDlg") || !screen.isNull())
            return;
        QElapsedTimer waited;
        waited.start();
        // The preview is drawn on a worker; the shadow and the window manager settle too.
        while (!dialog->property("previewIdle").toBool() && waited.elapsed() < 10000)
            QTest::qWait(20);
        // The window manager may still place it: the screen is read until it shows the
        // dialog where the dialog says it is, or the time is up.
        painted = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        do {
            QTest::qWait(200);
            const QRect frame = dialog->frameGeometry();
            dialogRect = QRect(kShadow, kShadow, frame.width(), frame.height());
            const QRect around = frame.adjusted(-kShadow, -kShadow, kShadow, kShadow);
            screen = dialog->screen()
                         ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
        } while (differing(screen.copy(dialogRect), painted, painted.rect()) >= 0.01 && waited.elapsed() < 15000);
        if (dialogRect.size() != painted.size())
            qWarning("dialog %s at %d,%d %dx%d", dialog->isVisible() ? "shown" : "hidden", dialog->x(), dialog->y(),
                     dialog->width(), dialog->height());
        dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
    });
    auto *button = m_window->findChild<CommandButton *>(QStringLiteral("AddBackGround_Insert"));
    QVERIFY(button && button->isEnabled());
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isNull() && !QApplication::activeModalWidget(), 30000);
    QVERIFY(!screen.isNull());
    QCOMPARE(painted.size(), dialogRect.size());

    const QString folder = qEnvironmentVariable("PDFBG_SCREENSHOT_DIR");
    const QString tag = qEnvironmentVariable("PDFBG_SCREENSHOT_TAG", QStringLiteral("screen"));
    const QImage inner = screen.copy(dialogRect);
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(screen.save(QDir(folder).filePath(QStringLiteral("dialog-%1.png").arg(tag))));
        QVERIFY(inner.save(QDir(folder).filePath(QStringLiteral("dialog-%1-inner.png").arg(tag))));
    }
    qInfo("%s, translucent windows: %s", qPrintable(QGuiApplication::platformName()),
          KWindowTranslucency::isAvailable() ? "yes" : "no");

    // The screen shows the dialog as it paints itself (a blinking caret may differ)...
    const double changed = differing(inner, painted, inner.rect());
    QVERIFY2(changed < 0.01, qPrintable(QStringLiteral("%1 % of the dialog differs on screen").arg(changed * 100)));
    // ...and no black where the shadow lies.
    const double black = blackShare(screen, dialogRect);
    QVERIFY2(black < 0.05, qPrintable(QStringLiteral("%1 % of the shadow's ring is black").arg(black * 100)));

    const QString other = qEnvironmentVariable("PDFBG_SCREENSHOT_COMPARE");
    if (!other.isEmpty()) {
        const QImage there = QImage(other).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(there.size(), inner.size());
        const double apart = differing(inner, there, inner.rect());
        QVERIFY2(apart < 0.01,
                 qPrintable(QStringLiteral("%1 % of the dialog differs from %2").arg(apart * 100).arg(other)));
    }
}

QTEST_MAIN(TestDesktopFrame)
#include "tst_desktopframe.moc"
