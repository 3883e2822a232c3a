// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/comptr.h"
#include "base/kfakeunknown.h"
#include "dialogs/ikpdfcancelexec.h"
#include "dialogs/kdialogservice.h"
#include "dialogs/kprogresswindow.h"
#include "hostaccess/krostringsmapimpl.h"

#include "modaldialogwatcher.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

namespace {
// Counts the calls to cancel(), so a test can tell one cancel from two.
class CountingCancel : public KFakeUnknown<IKPdfCancelExec>
{
public:
    int cancels = 0;
    HRESULT cancel() override
    {
        ++cancels;
        return S_OK;
    }
};
} // namespace

// Each test asks the one shared m_service for its own object and then works through the
// IKDialogWindow queried from it. Prompts are driven from inside their modal loop, while progress
// windows are driven straight from the test.
class TestDialogService : public QObject
{
    Q_OBJECT
private slots:
    void promptAnswers_data();
    void promptAnswers();
    void progressWindowKeepsStateAndIsModal();
    void progressCancel();
    void filters();
    void unknownKindIsRefused();

private:
    KDialogService m_service;
};

// The expected answers are 6 for a confirmation, 2 for the cancel button or its key, and 8 for
// Escape while a cancel button is shown.
void TestDialogService::promptAnswers_data()
{
    QTest::addColumn<QStringList>("request"); // key, value, key, value, ...
    QTest::addColumn<QString>("action");      // "ok", "cancel", "escape", "hotkey:X"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("hasCancel");
    QTest::addColumn<int>("icon"); // QStyle::StandardPixmap
    // promptAnswers() finds the message at index 1 and the confirm label at index 3, so "Tips" and
    // "OKTips" must stay the first two pairs.
    const QStringList replace = {"Tips",       "Replace it?", "OKTips",     "Replace", "OKHotKey",     "R",
                                 "ShowCancel", "true",        "CancelTips", "Keep",    "CancelHotKey", "C"};
    const int question = QStyle::SP_MessageBoxQuestion, information = QStyle::SP_MessageBoxInformation,
              warning = QStyle::SP_MessageBoxWarning;
    QTest::newRow("confirm") << replace << "ok" << 6 << true << question;
    QTest::newRow("decline") << replace << "cancel" << 2 << true << question;
    QTest::newRow("closed without a choice") << replace << "escape" << 8 << true << question;
    QTest::newRow("confirm by access key") << replace << "hotkey:R" << 6 << true << question;
    QTest::newRow("decline by access key") << replace << "hotkey:C" << 2 << true << question;
    // This request shows no cancel button, and Escape gives 6 here instead of 8.
    const QStringList note = {"Tips", "Nothing to do.",         "OKTips", "OK", "OKHotKey",
                              "C",    "DisCloseAndConfirmTips", "true"};
    QTest::newRow("a note closed is a note confirmed") << note << "escape" << 6 << false << information;
    QTest::newRow("one button") << QStringList{"Tips", "Nothing.", "OKTips", "OK"} << "ok" << 6 << false << information;
    // Extra pairs go at the end, which keeps the message and the confirm label at the indexes the
    // test reads.
    QTest::newRow("a note that warns") << note + QStringList{"Icon", "warning"} << "ok" << 6 << false << warning;
    QTest::newRow("a question that warns")
        << replace + QStringList{"Icon", "warning"} << "cancel" << 2 << true << warning;
    QTest::newRow("a named information icon")
        << replace + QStringList{"Icon", "information"} << "ok" << 6 << true << information;
    // The unknown name gives the same icon as the note without an "Icon" entry.
    QTest::newRow("an unknown icon goes by the buttons")
        << note + QStringList{"Icon", "sparkles"} << "ok" << 6 << false << information;
}

// showWindow() returns only once the prompt is answered, so the watcher's callback copies what the
// dialog shows and then answers it. The comparisons wait until afterwards, because a failing
// QCOMPARE inside the lambda would leave only the lambda.
void TestDialogService::promptAnswers()
{
    QFETCH(QStringList, request);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(bool, hasCancel);
    QFETCH(int, icon);
    // The prompt's title is the program's display name, not its file name.
    const QString displayName = QGuiApplication::applicationDisplayName();
    // The display name belongs to the whole application, so the old one is put back right after
    // the prompt returns, ahead of the comparisons that may end the test early.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Display Name"));
    KROStringsMapImpl map;
    // Takes the list two strings at a time: the 12 strings of the replace request become 6
    // entries.
    for (int i = 0; i + 1 < request.size(); i += 2)
        map.add(request[i], request[i + 1]);
    ComPtr<IUnknown> object;
    QCOMPARE(m_service.createDialog(kDialogKindPrompt, &map, 0, 0, nullptr, object.put()), S_OK);
    ComPtr<IKDialogWindow> prompt = ComPtr<IKDialogWindow>::query(object.get());
    QVERIFY(prompt);
    QString shownText, okText, title;
    QImage shownIcon, expectedIcon;
    bool cancelShown = false;
    ModalDialogWatcher watcher([&](QWidget *dialog) {
        shownText = dialog->findChild<QLabel *>("message")->text();
        title = dialog->windowTitle();
        shownIcon = dialog->findChild<QLabel *>("icon")->pixmap(Qt::ReturnByValue).toImage();
        // Drawn from the dialog's own style at 32 by 32 while the dialog still exists, so the two
        // images can be compared pixel by pixel.
        expectedIcon =
            dialog->style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, dialog).pixmap(32, 32).toImage();
        auto ok = dialog->findChild<QPushButton *>("okButton");
        auto cancel = dialog->findChild<QPushButton *>("cancelButton");
        okText = ok ? ok->text() : QString();
        cancelShown = cancel != nullptr;
        // For "hotkey:R" the last character, R, is sent as a plain key press without a modifier.
        if (action == "ok")
            ok->click();
        else if (action == "cancel")
            cancel->click();
        else if (action == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::keyClick(dialog, action.back().toLatin1());
    });
    // A key that does not reach the prompt must fail the test, not hang it.
    QTimer guard;
    guard.setSingleShot(true);
    // The guard is declared after the prompt and so destroyed before it, which means the captured
    // reference cannot dangle when the timer fires.
    connect(&guard, &QTimer::timeout, this, [&prompt] { prompt->closeWindow(); });
    guard.start(5000);
    const int32_t given = prompt->showWindow();
    QGuiApplication::setApplicationDisplayName(displayName);
    QCOMPARE(given, answer);
    QCOMPARE(shownText, request[1]);
    QCOMPARE(okText, request[3]);
    QCOMPARE(cancelShown, hasCancel);
    QCOMPARE(title, QStringLiteral("Display Name"));
    // Two null images compare equal, so without this check a missing icon could pass.
    QVERIFY(!expectedIcon.isNull());
    QCOMPARE(shownIcon, expectedIcon);
}

void TestDialogService::progressWindowKeepsStateAndIsModal()
{
    ComPtr<IUnknown> object;
    QCOMPARE(m_service.createDialog(kDialogKindProgress, nullptr, 0, 0, nullptr, object.put()), S_OK);
    ComPtr<IKDialogWindow> window = ComPtr<IKDialogWindow>::query(object.get());
    // The cast holds because this kind of dialog is a KProgressWindow; it is needed to reach
    // dialog(), which the test uses to inspect the widgets.
    auto progress = static_cast<KProgressWindow *>(window.get());
    window->setTitle("Finding");
    window->setText("Finding...");
    window->setRange(0, 100);
    window->setValue(45, 0);
    // Starts at a value that is neither 0 nor 1, so a call that leaves it untouched fails the
    // comparison.
    int32_t visible = -1;
    window->isWindowVisible(&visible);
    QCOMPARE(visible, 0);

    // Unlike a prompt, this returns while the window is still up, and the title and value set
    // beforehand must appear in it.
    window->showWindow();
    window->isWindowVisible(&visible);
    QCOMPARE(visible, 1);
    QDialog *dialog = progress->dialog();
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Finding"));
    QCOMPARE(dialog->findChild<QProgressBar *>("bar")->value(), 45);
    QVERIFY(!dialog->findChild<QPushButton *>("cancelButton"));
    // Without a cancel handler the user cannot walk away from it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    dialog->close();
    QVERIFY(dialog->isVisible());

    window->closeWindow();
    window->isWindowVisible(&visible);
    QCOMPARE(visible, 0);
    window->showWindow(); // the same object serves the next operation
    // The dialog pointer from the first showing is used again, so closeWindow() must hide the
    // dialog and not delete it.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QProgressBar *>("bar")->value(), 45);
    window->closeWindow();
}

// With a handler passed in, the window has a cancel button, and Escape takes the same route as a
// click on it. The handler is called at most once per showing.
void TestDialogService::progressCancel()
{
    CountingCancel handler;
    ComPtr<IUnknown> object;
    QCOMPARE(m_service.createDialog(kDialogKindProgress, nullptr, 0, 0, &handler, object.put()), S_OK);
    ComPtr<IKDialogWindow> window = ComPtr<IKDialogWindow>::query(object.get());
    window->showWindow();
    QDialog *dialog = static_cast<KProgressWindow *>(window.get())->dialog();
    auto cancel = dialog->findChild<QPushButton *>("cancelButton");
    QVERIFY(cancel);
    cancel->click();
    QCOMPARE(handler.cancels, 1);
    // A second press while the operation winds down does not cancel twice.
    cancel->click();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(handler.cancels, 1);
    window->closeWindow();
    // Showing the window again arms cancelling anew, so this Escape raises the count from 1 to 2.
    window->showWindow();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(handler.cancels, 2);
    window->closeWindow();
}

void TestDialogService::filters()
{
    // The text alternates label and pattern. The three bars in a row leave an empty pair, which is
    // dropped, so four pairs give three filters. Semicolons between patterns become spaces.
    const QString filter = "All Pictures(*.png;*.jpeg)|*.png;*.jpeg|Portable Network Graphics(*.png)|*.png||"
                           "|Windows Bitmap(*.bmp)|*.bmp";
    QCOMPARE(
        KDialogService::qtFilters(filter),
        (QStringList{"All Pictures (*.png *.jpeg)", "Portable Network Graphics (*.png)", "Windows Bitmap (*.bmp)"}));
}

// A refusal has two parts: a failing result and an out pointer that stays null.
void TestDialogService::unknownKindIsRefused()
{
    ComPtr<IUnknown> object;
    QVERIFY(FAILED(m_service.createDialog(0x1234, nullptr, 0, 0, nullptr, object.put())));
    QVERIFY(!object);
}

// The dialogs are widgets, so this needs the main function that creates a full application object,
// not the guiless one.
QTEST_MAIN(TestDialogService)
#include "tst_dialogservice.moc"
