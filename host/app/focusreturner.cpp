// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusreturner.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// How long after one of our windows closes a loss of Qt's focus window is still taken for
// the platform's late news of that window (Qt's xcb platform waits 400 ms for a FocusIn).
constexpr qint64 kLateFocusNewsMs = 1000;

// Windows that come and go without taking the keyboard: tool tips, menus, shadows.
bool takesNoKeyboard(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen
           || widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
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
    // The request goes to the window manager. When the input focus is already back on the
    // main window, no focus event follows, and Qt's xcb platform may still take a window
    // that went (a progress window) for the active one: the keys would go to it, and the
    // shortcuts of the main window would not fire. Qt is told directly then.
    QWidget *active = QApplication::activeWindow();
    if (active != m_window)
        m_window->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (!active || !active->isVisible())
        QApplication::setActiveWindow(m_window);
#endif
    if (m_view && m_view->isVisible() && m_view->isEnabled())
        m_view->setFocus(Qt::ActiveWindowFocusReason);
}
