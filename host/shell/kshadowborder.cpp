// SPDX-License-Identifier: GPL-3.0-or-later
#include "kshadowborder.h"

#include "kshadowwindow.h"
#include "kwindowedge.h"
#include "kwindowtranslucency.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

// The dynamic property by which a target knows the border that serves it.
const char kServedBy[] = "kShadowBorder";

} // namespace

KShadowBorder::KShadowBorder(QWidget *parent, QWidget *target, int width) : QObject(parent), m_width(width)
{
    if (!target || target->property(kServedBy).value<QObject *>())
        return;
    m_target = target;
    m_target->setProperty(kServedBy, QVariant::fromValue<QObject *>(this));
    m_edge = new KWindowEdge(m_target);
    m_target->installEventFilter(this);
    if (m_target->isVisible())
        targetShown();
}

KShadowBorder::~KShadowBorder()
{
    if (m_targetWindow)
        m_targetWindow->removeEventFilter(this);
    if (m_target) {
        m_target->removeEventFilter(this);
        m_target->setProperty(kServedBy, QVariant());
    }
}

QWidget *KShadowBorder::shadowWindow() const
{
    return m_target ? m_window.get() : nullptr;
}

QWidget *KShadowBorder::edge() const
{
    return m_edge;
}

bool KShadowBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_targetWindow && event->type() == QEvent::Expose) {
        // The target's window is on the screen now, placed: the shadow may join it.
        if (m_targetWindow->isExposed() && m_target && m_target->isVisible())
            showShadow();
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_target)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        targetShown();
        break;
    case QEvent::ChildAdded:
        // Children come after the edge and would cover it.
        if (m_edge)
            m_edge->raise();
        break;
    case QEvent::WindowActivate:
        // Mapped, placed and raised by the window manager: the shadow goes where it is, under it.
        follow();
        if (m_window)
            m_window->stackUnder(m_target);
        break;
    case QEvent::Resize:
        if (m_edge)
            m_edge->setGeometry(m_target->rect());
        follow();
        break;
    case QEvent::Move:
        follow();
        break;
    case QEvent::Hide:
        if (m_window)
            m_window->hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KShadowBorder::targetShown()
{
    if (m_edge) {
        m_edge->setGeometry(m_target->rect());
        m_edge->raise();
    }
    // Shown is not yet placed: a dialog is centred over its parent only after its Show
    // event, and the window manager may place it again. The shadow waits for the
    // target's window to be exposed.
    QWindow *window = m_target->windowHandle();
    if (window != m_targetWindow) {
        if (m_targetWindow)
            m_targetWindow->removeEventFilter(this);
        m_targetWindow = window;
        if (m_targetWindow)
            m_targetWindow->installEventFilter(this);
    }
    if (m_targetWindow && m_targetWindow->isExposed())
        showShadow();
}

void KShadowBorder::showShadow()
{
    // A compositing manager may have come or gone since the shadow was last shown.
    if (!KWindowTranslucency::isAvailable()) {
        if (m_window)
            m_window->hide();
        return;
    }
    if (!m_window)
        m_window.reset(new KShadowWindow(m_width));
    const QRect frame = KShadowWindow::frameOnScreen(m_target);
    m_window->setGeometry(frame.adjusted(-m_width, -m_width, m_width, m_width));
    if (!m_window->isVisible()) {
        m_window->show();
        m_window->stackUnder(m_target);
    }
}

void KShadowBorder::follow()
{
    if (!m_target || !m_window || !m_window->isVisible())
        return;
    const QRect frame = KShadowWindow::frameOnScreen(m_target);
    m_window->setGeometry(frame.adjusted(-m_width, -m_width, m_width, m_width));
}
