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

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRounds = 10;

// Runs xdotool with `arguments`: its keys and clicks go through the X server's XTest
// extension to whatever has the input focus, as a keyboard's and a mouse's do.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool clickOn(QWidget *widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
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

    TestHostConfig m_config;
    EditorTestHost m_host;
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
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
}

void TestKeyboardFocus::cleanupTestCase()
{
    m_window.reset();
    m_host.stop();
}

void TestKeyboardFocus::init()
{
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
    // A user presses the keys once the window shows active, not while the window manager
    // is still moving the focus: the press waits for the server and Qt to agree on the
    // main window, and is sent anyway when they never do (the keys are lost then).
    const bool agreed = QTest::qWaitFor(
        [this] { return QApplication::activeWindow() == m_window.get() && xFocus() == m_window->winId(); }, 3000);
    Q_UNUSED(agreed)
    const bool before = documentHasBackground();
    if (!press(QStringLiteral("ctrl+z")))
        return false;
    return QTest::qWaitFor([&] { return documentHasBackground() != before; }, 3000);
}

QString TestKeyboardFocus::missedRound(int round)
{
    m_window->document()->undo();
    const QWidget *active = QApplication::activeWindow();
    const QWidget *focus = QApplication::focusWidget();
    QProcess xFocus;
    xFocus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
    xFocus.waitForFinished();
    return QStringLiteral("round %1: Ctrl+Z lost, X focus on \"%2\", active window %3, focus %4")
        .arg(round + 1)
        .arg(QString::fromLocal8Bit(xFocus.readAllStandardOutput().trimmed()))
        .arg(active ? active->objectName() : QStringLiteral("none"),
             focus ? focus->objectName() : QStringLiteral("none"));
}

void TestKeyboardFocus::undoAfterConfirmedDelete()
{
    addRedBackground();
    CommandButton *button = shownEntry("DeleteBackGround");
    QVERIFY(button);
    // The question runs its own event loop: it is answered from there, with Enter.
    QStringList seen;
    ModalDialogWatcher watcher([&seen](QWidget *dialog) {
        seen.append(dialog->objectName());
        if (dialog->objectName() == QLatin1String("KPromptWindow"))
            press(QStringLiteral("Return"));
    });
    int undone = 0;
    QStringList missed;
    for (int round = 0; round < kRounds; ++round) {
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(documentHasBackground());
        QVERIFY(clickOn(button));
        QTRY_VERIFY_WITH_TIMEOUT(!documentHasBackground(), 15000);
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
    ModalDialogWatcher watcher([&picture](QWidget *dialog) {
        if (dialog->objectName() == QLatin1String("KOpenFileDialog")) {
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), picture});
            press(QStringLiteral("Return"));
            return;
        }
        if (!dialog->inherits("KxPdfBackGroundDlg"))
            return;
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
        QTRY_VERIFY_WITH_TIMEOUT(documentHasBackground(), 30000);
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
