#include "screenshottaker.h"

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

void ScreenshotTaker::takeAndQuit()
{
    if (m_clock.elapsed() >= kTimeoutMs)
        std::fprintf(stderr, "screenshot: the pages were not drawn in time; taking the picture anyway\n");
    const bool saved = m_window && m_window->window()->grab().save(m_path);
    if (!saved)
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(m_path));
    QApplication::exit(saved ? 0 : 1);
}
