// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenshottaker.h"

#include "commandbutton.h"
#include "pageview.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace {
constexpr int kPollMs = 100;
// The window is also let settle this long, so that layouts and repaints are done.
constexpr int kSettleMs = 300;
constexpr int kTimeoutMs = 30000;
// The dialog renders its preview on a worker after it shows; this is ample for one page.
constexpr int kDialogSettleMs = 2000;
// An entry that shows no window of its own within this long is pictured as the editor.
constexpr int kNothingShownMs = 3000;
const char kSettingsDialog[] = "KxPdfBackGroundDlg";
const char kPasswordQuestion[] = "passwordQuestion";
} // namespace

ScreenshotTaker::ScreenshotTaker(QWidget *window, PageView *view, const QString &path, QObject *parent)
    : QObject(parent), m_window(window), m_view(view), m_path(path)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ScreenshotTaker::poll);
}

void ScreenshotTaker::start()
{
    m_clock.start();
    m_timer.start();
}

void ScreenshotTaker::poll()
{
    if (!m_entry.isEmpty()) {
        pollEntry();
        return;
    }
    if (!m_password.isEmpty() && handlePasswordQuestion())
        return;
    // A message box (a file that cannot be opened, say) would wait for a user that is
    // not there: its text goes to the error output and it is closed.
    closeModalDialogs();
    if (!isReady() && m_clock.elapsed() < kTimeoutMs)
        return;
    m_timer.stop();
    takeAndQuit();
}

bool ScreenshotTaker::handlePasswordQuestion()
{
    auto *question = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
    if (!question || question->objectName() != QLatin1String(kPasswordQuestion) || !question->isVisible())
        return false;
    if (!m_passwordTyped) {
        m_passwordTyped = true;
        question->setTextValue(m_password);
        question->accept();
        return true;
    }
    if (m_dialog != question) {
        m_dialog = question;
        m_dialogClock.start();
    }
    if (m_dialogClock.elapsed() >= kSettleMs)
        pictureAndQuit(question);
    return true;
}

bool ScreenshotTaker::isReady() const
{
    if (!m_window || !m_window->isVisible() || m_clock.elapsed() < kSettleMs)
        return false;
    return !m_view || m_view->isRenderingIdle();
}

void ScreenshotTaker::closeModalDialogs()
{
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto box = qobject_cast<QMessageBox *>(modal))
            std::fprintf(stderr, "%s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it refuses to close; leave it to the timeout
    }
}

void ScreenshotTaker::pollEntry()
{
    if (m_clock.elapsed() >= kTimeoutMs) {
        std::fprintf(stderr, "screenshot: %s brought up no window in time; picturing what is there\n",
                     qPrintable(m_entry));
        QWidget *modal = QApplication::activeModalWidget();
        pictureAndQuit(modal ? modal : m_window.data());
        return;
    }
    if (!m_entryRun) {
        if (isReady() && runEntry()) {
            m_entryRun = true;
            m_entryClock.start();
        }
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!m_dialog) {
        if (modal && modal->isVisible()) {
            m_dialog = modal;
            m_dialogClock.start();
        } else if (m_entryClock.elapsed() >= kNothingShownMs) {
            // The entry did its work without a window of its own (or is refused
            // quietly): the editor is what there is to see.
            pictureAndQuit(m_window, 1);
        }
        return;
    }
    // The settings dialog draws its preview on a worker after it shows; any other window
    // (a prompt, the print dialog) only needs to settle.
    const bool settingsDialog = m_dialog->objectName() == QLatin1String(kSettingsDialog);
    if (m_dialogClock.elapsed() < (settingsDialog ? kDialogSettleMs : kSettleMs))
        return;
    pictureAndQuit(m_dialog);
}

bool ScreenshotTaker::runEntry()
{
    if (!m_window)
        return false;
    auto button = m_window->findChild<CommandButton *>(m_entry);
    auto action = button ? nullptr : m_window->findChild<QAction *>(m_entry);
    if ((!button || !button->isEnabled()) && (!action || !action->isEnabled())) {
        quitWithError(QStringLiteral("there is no usable ribbon entry or action %1").arg(m_entry));
        return false;
    }
    // The entry runs its windows' own event loops; this timer goes on ticking in them.
    if (button)
        QTimer::singleShot(0, button, &QAbstractButton::click);
    else
        QTimer::singleShot(0, action, &QAction::trigger);
    return true;
}

void ScreenshotTaker::pictureAndQuit(QWidget *window, int failureCode)
{
    m_timer.stop();
    const bool saved = window && window->window()->grab().save(m_path);
    if (!saved)
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(m_path));
    closeModalDialogs();
    // Every event loop ends, the windows' own included, whatever the entry does next.
    const int code = saved ? 0 : failureCode;
    QTimer::singleShot(0, qApp, [code] { QApplication::exit(code); });
}

void ScreenshotTaker::quitWithError(const QString &message)
{
    m_timer.stop();
    std::fprintf(stderr, "screenshot: %s\n", qPrintable(message));
    while (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
}

void ScreenshotTaker::takeAndQuit()
{
    if (m_clock.elapsed() >= kTimeoutMs)
        std::fprintf(stderr, "screenshot: the pages were not drawn in time; taking the picture anyway\n");
    const bool saved = m_window && m_window->window()->grab().save(m_path);
    if (!saved)
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(m_path));
    QApplication::exit(saved ? 0 : 1);
}
