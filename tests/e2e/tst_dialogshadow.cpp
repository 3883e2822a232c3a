// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's shadow as the screen shows it: whatever the shadow windows do,
// the editor's window must look the same outside the dialog while the dialog is open as
// it did before, while a prompt of the dialog is up, after it, and when the dialog is
// opened a second time. Without a compositing manager nothing of the shadow may show
// outside the dialog's frame; with one, only its soft ring around the frame.
//
// Needs a real X server (scripts/xvfb-leg.sh runs it under Xvfb with openbox, with and
// without xcompmgr). With PDFBG_SCREENSHOT_DIR the screen of each step is left there.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"
#include "shell/kwindowtranslucency.h"
#include "support/modaldialogwatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int kShadow = 20;

// The screen, whole.
QImage screenNow()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 24 && qAbs(qGreen(a) - qGreen(b)) <= 24 && qAbs(qBlue(a) - qBlue(b)) <= 24;
}

// The pixels of `area` that differ between the two screens, except those in `hole`.
QVector<QPoint> changedOutside(const QImage &before, const QImage &now, const QRect &area, const QRect &hole)
{
    QVector<QPoint> changed;
    const QRect inside = area.intersected(before.rect()).intersected(now.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!hole.contains(x, y) && !near(before.pixel(x, y), now.pixel(x, y)))
                changed.append(QPoint(x, y));
        }
    }
    return changed;
}

// The output of an X tool about `window`.
QString askX(const QString &tool, QWidget *window, const QStringList &more = QStringList())
{
    QProcess process;
    process.start(tool, QStringList{QStringLiteral("-id"), QString::number(window->winId())} + more);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Where the X server shows `window`, with the window manager's frame around it when
// `framed`: a window manager may place a window without Qt knowing where (Qt then keeps
// the place it asked for).
QRect placedOnScreen(QWidget *window, bool framed)
{
    const QString info = askX(QStringLiteral("xwininfo"), window);
    auto number = [&info](const char *label) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return line.match(info).captured(1).toInt();
    };
    QRect placed(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    if (info.isEmpty())
        placed = window->geometry();
    if (framed) {
        // left, right, top, bottom
        const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
        const QRegularExpressionMatch m =
            extents.match(askX(QStringLiteral("xprop"), window, {QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (m.hasMatch())
            placed.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    }
    return placed;
}

QString describe(const QVector<QPoint> &changed)
{
    QRect box;
    for (const QPoint &p : changed)
        box |= QRect(p, QSize(1, 1));
    return QStringLiteral("%1 pixel(s) changed, within %2,%3 %4x%5")
        .arg(changed.size())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

} // namespace

class TestDialogShadow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void editorUnchangedAroundTheDialog();

private:
    // Waits until the screen stops changing (the window manager and the painting settle).
    static QImage settledScreen();
    // Checks that the editor's window shows outside `hole` (asked once the screen has
    // settled, where the window manager has placed the windows) what it showed in
    // `m_before`; the screen is saved as `step` for a person to look at.
    void checkEditorAround(const std::function<QRect()> &hole, const QString &step);
    // Opens the settings dialog from the ribbon and runs `drive` on it once its preview
    // is drawn; returns when the dialog is gone.
    bool runDialog(const std::function<void(QWidget *)> &drive);
    // The part of the screen the dialog may change: its frame, with the soft ring where
    // windows can be translucent.
    static QRect dialogArea(QWidget *dialog);

    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
    QImage m_before;
};

void TestDialogShadow::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (scripts/xvfb-leg.sh runs it under Xvfb)");
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestDialogShadow::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
}

QImage TestDialogShadow::settledScreen()
{
    QImage last = screenNow();
    QElapsedTimer waited;
    waited.start();
    // Two grabs in a row alike (a blinking caret aside: no field of the editor has focus).
    while (waited.elapsed() < 10000) {
        QTest::qWait(150);
        const QImage now = screenNow();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

QRect TestDialogShadow::dialogArea(QWidget *dialog)
{
    const QRect frame = placedOnScreen(dialog, true);
    return KWindowTranslucency::isAvailable() ? frame.adjusted(-kShadow, -kShadow, kShadow, kShadow) : frame;
}

void TestDialogShadow::checkEditorAround(const std::function<QRect()> &hole, const QString &step)
{
    const QImage now = settledScreen();
    const QRect spared = hole();
    const QString folder = qEnvironmentVariable("PDFBG_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        const QString tag = KWindowTranslucency::isAvailable() ? QStringLiteral("composited") : QStringLiteral("plain");
        QDir().mkpath(folder);
        now.save(QDir(folder).filePath(QStringLiteral("shadow-%1-%2.png").arg(tag, step)));
    }
    // The editor's window inside its frame: the frame's title bar may change with the
    // active window, what the window shows may not.
    const QVector<QPoint> changed = changedOutside(m_before, now, placedOnScreen(m_window.get(), false), spared);
    QString shown;
    if (!changed.isEmpty()) {
        // Both screens, for a person to see what changed.
        shown = QDir::temp().filePath(QStringLiteral("tst_dialogshadow-%1").arg(step));
        m_before.save(shown + QStringLiteral("-before.png"));
        now.save(shown + QStringLiteral(".png"));
    }
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("%1: %2 outside %3,%4 %5x%6 (%7.png)")
                                               .arg(step, describe(changed))
                                               .arg(spared.x())
                                               .arg(spared.y())
                                               .arg(spared.width())
                                               .arg(spared.height())
                                               .arg(shown)));
}

bool TestDialogShadow::runDialog(const std::function<void(QWidget *)> &drive)
{
    bool seen = false;
    ModalDialogWatcher watcher([&](QWidget *modal) {
        if (!modal->inherits("KxPdfBackGroundDlg") || seen)
            return;
        seen = true;
        QElapsedTimer waited;
        waited.start();
        while (!modal->property("previewIdle").toBool() && waited.elapsed() < 10000)
            QTest::qWait(20);
        drive(modal);
        if (modal->isVisible())
            modal->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
    });
    auto *button = m_window->findChild<CommandButton *>(QStringLiteral("AddBackGround_Insert"));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    QElapsedTimer waited;
    waited.start();
    while ((!seen || QApplication::activeModalWidget()) && waited.elapsed() < 60000)
        QTest::qWait(20);
    return seen && !QApplication::activeModalWidget();
}

void TestDialogShadow::editorUnchangedAroundTheDialog()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->setGeometry(40, 60, 1100, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pageView()->isRenderingIdle(), 20000);
    // No caret in the editor: it would blink between two pictures.
    m_window->pageView()->setFocus();
    m_before = settledScreen();

    bool opened = false;
    QVERIFY(runDialog([&](QWidget *dialog) {
        const auto dialogOnly = [dialog] { return dialogArea(dialog); };
        checkEditorAround(dialogOnly, QStringLiteral("open"));
        // A prompt of the dialog: OK with the picture source and no file chosen.
        dialog->findChild<QRadioButton *>(QStringLiteral("picRadioBtn"))->setChecked(true);
        bool prompted = false;
        ModalDialogWatcher prompts([&](QWidget *modal) {
            if (modal->objectName() != QLatin1String("KPromptWindow") || prompted)
                return;
            prompted = true;
            // Its own frame (and shadow, if it has one) is not the editor's.
            checkEditorAround(
                [dialog, modal] {
                    QRect prompt = placedOnScreen(modal, true);
                    if (KWindowTranslucency::isAvailable())
                        prompt.adjust(-kShadow, -kShadow, kShadow, kShadow);
                    return dialogArea(dialog) | prompt;
                },
                QStringLiteral("prompt"));
            modal->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        });
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QVERIFY(prompted);
        checkEditorAround(dialogOnly, QStringLiteral("after-prompt"));
        opened = true;
    }));
    QVERIFY(opened);
    const auto nothing = [] { return QRect(); };
    checkEditorAround(nothing, QStringLiteral("closed"));

    bool reopened = false;
    QVERIFY(runDialog([&](QWidget *dialog) {
        checkEditorAround([dialog] { return dialogArea(dialog); }, QStringLiteral("second-opening"));
        reopened = true;
    }));
    QVERIFY(reopened);
    checkEditorAround(nothing, QStringLiteral("closed-again"));
}

QTEST_MAIN(TestDialogShadow)
#include "tst_dialogshadow.moc"
