// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusreturner.h"

#include "shell/kx11connection.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef KEDITOR_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// How long after one of our windows closes a loss of Qt's focus window is still taken for
// the platform's late news of that window (Qt's xcb platform waits 400 ms for a FocusIn).
constexpr qint64 kLateFocusNewsMs = 1000;
// How long after the main window was asked to be active its activation is taken for the
// answer, which gives the page view the focus; a later one is the user's coming back.
constexpr qint64 kActivationAnswerMs = 3000;

// Windows that come and go without taking the keyboard: tool tips, menus, shadows.
bool takesNoKeyboard(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen
           || widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

enum class ServerFocus { Unknown, OnWindow, Elsewhere };

// Where the X server has the input focus: on `window` or not; unknown off X11.
ServerFocus serverFocusOf(QWidget *window)
{
#ifdef KEDITOR_HAVE_XCB
    xcb_connection_t *x = KX11Connection::connection();
    if (!x)
        return ServerFocus::Unknown;
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    if (!focus)
        return ServerFocus::Unknown;
    const bool onWindow = focus->focus == xcb_window_t(window->winId());
    std::free(focus);
    return onWindow ? ServerFocus::OnWindow : ServerFocus::Elsewhere;
#else
    Q_UNUSED(window)
    return ServerFocus::Unknown;
#endif
}

// Qt's xcb platform learns where the input focus is only from the server's focus events.
// When the focus came back to the main window while one of our modal windows still
// blocked it, Qt passed it on to that window, which went before it took it: the server
// keeps the focus on the main window and sends nothing more, and Qt takes the window that
// went for the active one (the keys go to it, the main window's shortcuts do not fire).
// Taking the focus off the window and giving it straight back makes the server tell Qt.
void renewServerFocus(QWidget *window)
{
#ifdef KEDITOR_HAVE_XCB
    xcb_connection_t *x = KX11Connection::connection();
    if (!x)
        return;
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(x);
#else
    Q_UNUSED(window)
#endif
}

} // namespace

FocusReturner::FocusReturner(QWidget *window, QWidget *view) : QObject(window), m_window(window), m_view(view)
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusReturner::onFocusWindowChanged);
}

bool FocusReturner::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched == m_window && m_sinceRequested.isValid()) {
        // The answer to our request: the focus goes to the page view, whatever had it before.
        if (m_sinceRequested.elapsed() < kActivationAnswerMs)
            QTimer::singleShot(0, this, &FocusReturner::focusView);
        m_sinceRequested.invalidate();
    }
    if ((type == QEvent::Hide || type == QEvent::WindowActivate) && watched->isWidgetType() && !m_scheduled) {
        auto *widget = static_cast<QWidget *>(watched);
        // A window of ours went, or one that is gone already is reported active: the
        // window system's focus news may come after the window was hidden.
        const bool gone = type == QEvent::Hide || !widget->isVisible();
        if (gone && widget->isWindow() && widget != m_window && !takesNoKeyboard(widget)) {
            m_sinceClosed.start();
            scheduleReturn();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturner::scheduleReturn()
{
    if (m_scheduled)
        return;
    // After the hide is done, and after whatever the closing window's caller does next
    // (a progress window may follow a prompt).
    m_scheduled = true;
    QTimer::singleShot(0, this, &FocusReturner::returnFocus);
}

void FocusReturner::onFocusWindowChanged(QWindow *window)
{
    if (!window && m_sinceClosed.isValid() && m_sinceClosed.elapsed() < kLateFocusNewsMs)
        scheduleReturn();
}

bool FocusReturner::anotherWindowShown() const
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *widget : windows) {
        if (widget != m_window && widget->isVisible() && !takesNoKeyboard(widget))
            return true;
    }
    return false;
}

void FocusReturner::returnFocus()
{
    m_scheduled = false;
    if (!m_window || !m_window->isVisible() || m_window->isMinimized() || anotherWindowShown())
        return;
    // Until the window is active this only marks the view, which Qt then gives the focus.
    focusView();
    const bool qtHasIt =
        QApplication::activeWindow() == m_window && QGuiApplication::focusWindow() == m_window->windowHandle();
    const ServerFocus server = serverFocusOf(m_window);
    if (qtHasIt && server != ServerFocus::Elsewhere)
        return;
    m_sinceRequested.start();
    if (server == ServerFocus::OnWindow)
        renewServerFocus(m_window);
    else
        m_window->activateWindow(); // a request to the window manager
}

void FocusReturner::focusView()
{
    if (m_view && m_view->isVisible() && m_view->isEnabled())
        m_view->setFocus(Qt::ActiveWindowFocusReason);
}
