// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard after our windows close, on a real X server with a window manager: the
// keys a user presses go wherever the server's input focus is, so they are sent as a
// user's are, through XTest (xdotool), never posted to a widget. After Delete Background
// is confirmed with Enter, and after OK in the settings dialog with a picture chosen
// through Browse, Ctrl+Z must undo, every time.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"

#include "pdfcore/pdfdocument.h"
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "record/backgroundrecordptr.h"
#include "support/modaldialogwatcher.h"
#include "support/testhostconfig.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRounds = 10;
// A dialog of a round open this long waits for a click or a key that never came.
constexpr qint64 kStuckDialogMs = 20000;

// Runs xdotool with `arguments`: its keys and clicks go through the X server's XTest
// extension to whatever has the input focus, as a keyboard's and a mouse's do.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The click's place is given in the widget's window, which the server places: Qt may learn
// where the window manager put a window just shown only after it is active.
bool clickOn(QWidget *widget)
{
    const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(widget->window()->winId()),
                    QString::number(centre.x()), QString::number(centre.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
}

// The X window that has the server's input focus.
WId xFocus()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    xdotool.waitForFinished();
    return WId(xdotool.readAllStandardOutput().trimmed().toULongLong());
}

bool press(const QString &keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Waits until the server's input focus is on `dialog`'s window, as a user sees it before
// typing into it: keys sent earlier go to the window the focus is leaving.
bool hasXFocusSoon(const QWidget *dialog)
{
    return QTest::qWaitFor([dialog] { return xFocus() == dialog->window()->winId(); }, 5000);
}

void closeDialog(QWidget *dialog)
{
    if (auto *modal = qobject_cast<QDialog *>(dialog))
        modal->reject();
    else
        dialog->close();
}

// Types `text` (if any) and then presses `keys` into `dialog` once it has the X focus,
// and waits for the dialog to go. A dialog the keyboard never reaches, or that stays,
// is closed, so that the test fails instead of waiting for ever; false then.
bool answerByKeyboard(QWidget *dialog, const QString &text, const QString &keys)
{
    QPointer<QWidget> guard(dialog);
    const bool answered =
        hasXFocusSoon(dialog)
        && (text.isEmpty() || xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text}))
        && press(keys) && QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, 5000);
    if (!answered && guard)
        closeDialog(guard);
    return answered;
}

// Waits until no window of ours but `window` is shown: the operation and its windows ended.
bool onlyWindowLeft(QWidget *window)
{
    return QTest::qWaitFor(
        [window] {
            if (QApplication::activeModalWidget())
                return false;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top != window && top->isVisible() && !top->inherits("KShadowWindow"))
                    return false;
            }
            return true;
        },
        15000);
}

} // namespace

class TestKeyboardFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void undoAfterConfirmedDelete();
    void undoAfterSettingsDialog();

private:
    void addRedBackground();
    // The ribbon button of `entry` on the tab shown (the Edit tab or the Insert tab).
    CommandButton *shownEntry(const char *entry) const;
    bool documentHasBackground();
    // Ctrl+Z through the X server; true when the document took the step back, which
    // shows in whether it has a background.
    bool undoByKeyboard();
    // Takes the missed step back by hand and says where Qt had the keyboard.
    QString missedRound(int round);
    // Closes a dialog open far longer than a round needs and says so in m_unanswered.
    void closeStuckDialog();

    TestHostConfig m_config;
    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
    QTimer m_watchdog;
    QPointer<QWidget> m_watchedDialog;
    QElapsedTimer m_watchedSince;
    // Why a round's dialog was closed unanswered; empty while all went as a user's would.
    QString m_unanswered;
    bool m_readyAtPress = false;  // whether the last Ctrl+Z met an enabled Undo in a focused window
    bool m_undoTriggered = false; // whether the last Ctrl+Z reached Edit > Undo
};

void TestKeyboardFocus::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (scripts/xvfb-leg.sh runs it under Xvfb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("xdotool is missing (scripts/install-deps.sh)");
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("picture.png"))));
    connect(&m_watchdog, &QTimer::timeout, this, &TestKeyboardFocus::closeStuckDialog);
    m_watchdog.start(100);
}

void TestKeyboardFocus::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
}

void TestKeyboardFocus::init()
{
    m_unanswered.clear();
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->setGeometry(60, 60, 1000, 860);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKeyboardFocus::cleanup()
{
    if (m_window && m_window->document()) {
        while (m_window->document()->canUndo())
            m_window->document()->undo(); // nothing left to ask about when the window goes
    }
    m_window.reset();
}

void TestKeyboardFocus::addRedBackground()
{
    BackgroundParams red;
    BackgroundConversion::setColor(red, 255, 0, 0);
    QCOMPARE(m_window->document()->addBackground(&red, {}, nullptr), S_OK);
    m_window->updateCommands();
}

CommandButton *TestKeyboardFocus::shownEntry(const char *entry) const
{
    for (const char *tab : {"_Edit", "_Insert"}) {
        auto *button = m_window->findChild<CommandButton *>(QLatin1String(entry) + QLatin1String(tab));
        if (button && button->isVisible())
            return button;
    }
    return nullptr;
}

bool TestKeyboardFocus::documentHasBackground()
{
    BackgroundRecordPtr record(new BackgroundParams, BackgroundRecordRelease{[this] { return m_window->document(); }});
    return m_window->document()->hasBackground(record.get(), nullptr);
}

bool TestKeyboardFocus::undoByKeyboard()
{
    // A user presses the keys once the window shows active and Edit > Undo enabled (the
    // editor hears of the change from the core's queued news), not while the window
    // manager is still moving the focus: the press waits for the server and Qt to agree
    // on the main window, and is sent anyway when they never do (the keys are lost then).
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("undoAction"));
    if (!undo)
        return false;
    m_readyAtPress = QTest::qWaitFor(
        [&] {
            return undo->isEnabled() && QApplication::activeWindow() == m_window.get() && xFocus() == m_window->winId();
        },
        3000);
    m_undoTriggered = false;
    const QMetaObject::Connection triggered =
        connect(undo, &QAction::triggered, this, [this] { m_undoTriggered = true; });
    const bool before = documentHasBackground();
    const bool undone =
        press(QStringLiteral("ctrl+z")) && QTest::qWaitFor([&] { return documentHasBackground() != before; }, 10000);
    disconnect(triggered);
    return undone;
}

QString TestKeyboardFocus::missedRound(int round)
{
    m_window->document()->undo();
    const QWidget *active = QApplication::activeWindow();
    const QWidget *focus = QApplication::focusWidget();
    QProcess xFocus;
    xFocus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
    xFocus.waitForFinished();
    return QStringLiteral("round %1: Ctrl+Z lost%5%6, X focus on \"%2\", active window %3, focus %4")
        .arg(round + 1)
        .arg(QString::fromLocal8Bit(xFocus.readAllStandardOutput().trimmed()))
        .arg(active ? active->objectName() : QStringLiteral("none"),
             focus ? focus->objectName() : QStringLiteral("none"),
             m_readyAtPress ? QString()
                            : QStringLiteral(" (sent after 3 s without the main window focused and Undo enabled)"),
             m_undoTriggered ? QStringLiteral(" (Undo ran, the document did not change)") : QString());
}

void TestKeyboardFocus::closeStuckDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != m_watchedDialog) {
        m_watchedDialog = modal;
        m_watchedSince.start();
    } else if (modal && m_watchedSince.elapsed() > kStuckDialogMs) {
        m_unanswered = QStringLiteral("%1 stayed open").arg(QLatin1String(modal->metaObject()->className()));
        m_watchedDialog = nullptr;
        closeDialog(modal);
    }
}

void TestKeyboardFocus::undoAfterConfirmedDelete()
{
    addRedBackground();
    CommandButton *button = shownEntry("DeleteBackGround");
    QVERIFY(button);
    // The question runs its own event loop: it is answered from there, with Enter.
    QStringList seen;
    ModalDialogWatcher watcher([this, &seen](QWidget *dialog) {
        seen.append(dialog->objectName());
        if (dialog->objectName() == QLatin1String("KPromptWindow")
            && !answerByKeyboard(dialog, QString(), QStringLiteral("Return")))
            m_unanswered = QStringLiteral("the question never had the keyboard");
    });
    int undone = 0;
    QStringList missed;
    for (int round = 0; round < kRounds; ++round) {
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(documentHasBackground());
        QVERIFY(clickOn(button));
        QTRY_VERIFY_WITH_TIMEOUT(!documentHasBackground() || !m_unanswered.isEmpty(), 15000);
        QVERIFY2(m_unanswered.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round + 1).arg(m_unanswered)));
        QVERIFY(onlyWindowLeft(m_window.get()));
        // The undo brings the background back for the next round.
        if (undoByKeyboard())
            ++undone;
        else
            missed.append(missedRound(round));
        m_window->updateCommands();
    }
    QVERIFY2(seen.count(QStringLiteral("KPromptWindow")) == kRounds, qPrintable(seen.join(QLatin1Char(' '))));
    QVERIFY2(undone == kRounds, qPrintable(missed.join(QStringLiteral("; "))));
}

void TestKeyboardFocus::undoAfterSettingsDialog()
{
    CommandButton *button = shownEntry("AddBackGround");
    QVERIFY(button);
    const QString picture = m_dir.filePath(QStringLiteral("picture.png"));
    // Each window runs its own event loop and is worked from there, as a user would:
    // the settings dialog picks a picture through Browse and, once it has one, OK.
    // A file dialog the keyboard never reaches ends the round: both dialogs are closed.
    ModalDialogWatcher watcher([this, &picture](QWidget *dialog) {
        if (dialog->objectName() == QLatin1String("KOpenFileDialog")) {
            if (!answerByKeyboard(dialog, picture, QStringLiteral("Return")))
                m_unanswered = QStringLiteral("the file dialog never had the keyboard");
            return;
        }
        if (!dialog->inherits("KxPdfBackGroundDlg"))
            return;
        if (!m_unanswered.isEmpty()) {
            closeDialog(dialog);
            return;
        }
        auto *path = dialog->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"));
        auto *browse = dialog->findChild<QPushButton *>(QStringLiteral("browsePushBth"));
        if (path->text().isEmpty()) {
            clickOn(dialog->findChild<QWidget *>(QStringLiteral("picRadioBtn")));
            if (QTest::qWaitFor([browse] { return browse->isEnabled(); }, 5000))
                clickOn(browse);
        } else {
            clickOn(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")));
        }
    });
    int undone = 0;
    QStringList missed;
    for (int round = 0; round < kRounds; ++round) {
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(!documentHasBackground());
        QVERIFY(clickOn(button));
        QTRY_VERIFY_WITH_TIMEOUT(documentHasBackground() || !m_unanswered.isEmpty(), 30000);
        QVERIFY2(m_unanswered.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round + 1).arg(m_unanswered)));
        QVERIFY(onlyWindowLeft(m_window.get()));
        if (undoByKeyboard())
            ++undone;
        else
            missed.append(missedRound(round));
        m_window->updateCommands();
    }
    QVERIFY2(undone == kRounds, qPrintable(missed.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
