// SPDX-License-Identifier: GPL-3.0-or-later
#include "kshadowborder.h"

#include "kshadowwindow.h"
#include "kwindowtranslucency.h"

#include <QEvent>
#include <QWidget>

KShadowBorder::KShadowBorder(QWidget *parent, QWidget *target, int width)
    : QObject(parent), m_target(target), m_window(new KShadowWindow(width, KWindowTranslucency::isAvailable())),
      m_width(width)
{
    if (m_target) {
        m_target->installEventFilter(this);
        if (m_target->isVisible())
            follow();
    }
}

KShadowBorder::~KShadowBorder()
{
    if (m_target)
        m_target->removeEventFilter(this);
}

QWidget *KShadowBorder::shadowWindow() const
{
    return m_window.get();
}

bool KShadowBorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // Mapped, framed and raised by the window manager: the shadow goes under it.
            m_window->stackUnder(m_target);
            break;
        case QEvent::Show:
            // Shown before the target's own window appears, so that the target, shown
            // last, is the window that becomes active.
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        case QEvent::Hide:
            m_window->hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void KShadowBorder::follow()
{
    if (!m_target)
        return;
    if (!m_window->isVisible())
        prepareWindow();
    const QRect frame = m_target->frameGeometry();
    m_window->setGeometry(frame.adjusted(-m_width, -m_width, m_width, m_width));
    if (!m_window->isVisible()) {
        m_window->show();
        m_window->stackUnder(m_target);
    }
}

void KShadowBorder::prepareWindow()
{
    // A compositing manager may have come or gone since the window was made; whether
    // it is translucent is fixed when its native window is made.
    const bool translucent = KWindowTranslucency::isAvailable();
    if (m_window->isTranslucent() != translucent)
        m_window.reset(new KShadowWindow(m_width, translucent));
}
