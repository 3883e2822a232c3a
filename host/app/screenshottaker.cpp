#include "screenshottaker.h"

#include "commandbutton.h"
#include "pageview.h"

#include <QApplication>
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
const char kSettingsDialog[] = "KxPdfBackGroundDlg";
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
    // A message box (a file that cannot be opened, say) would wait for a user that is
    // not there: its text goes to the error output and it is closed.
    closeModalDialogs();
    if (!isReady() && m_clock.elapsed() < kTimeoutMs)
        return;
    m_timer.stop();
    takeAndQuit();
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
        quitWithError(QStringLiteral("the settings dialog of %1 did not come up in time").arg(m_entry));
        return;
    }
    if (!m_entryClicked) {
        if (!isReady())
            return;
        auto button = m_window ? m_window->findChild<CommandButton *>(m_entry) : nullptr;
        if (!button || !button->isEnabled()) {
            quitWithError(QStringLiteral("there is no usable ribbon entry %1").arg(m_entry));
            return;
        }
        m_entryClicked = true;
        // The click runs the dialog's own event loop; this timer goes on ticking in it.
        QTimer::singleShot(0, button, &QAbstractButton::click);
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!m_dialog) {
        if (!modal || !modal->isVisible())
            return;
        if (modal->objectName() != QLatin1String(kSettingsDialog)) {
            // A prompt on the way (a background to replace, say) is no picture of ours.
            closeModalDialogs();
            return;
        }
        m_dialog = modal;
        m_dialogClock.start();
        return;
    }
    if (m_dialogClock.elapsed() < kDialogSettleMs)
        return;
    m_timer.stop();
    const bool saved = m_dialog->window()->grab().save(m_path);
    if (!saved)
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(m_path));
    m_dialog->close();
    // Quit once the dialog's loop has ended and the entry's flow is over.
    QTimer::singleShot(0, qApp, [saved] { QApplication::exit(saved ? 0 : 1); });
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
