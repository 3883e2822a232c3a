#include "kshadowborder.h"

#include "kshadowwindow.h"

#include <QEvent>
#include <QWidget>

KShadowBorder::KShadowBorder(QWidget *parent, QWidget *target, int width)
    : QObject(parent), m_target(target), m_window(new KShadowWindow(width)), m_width(width)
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
        case QEvent::Show:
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
    const QRect frame = m_target->frameGeometry();
    m_window->setGeometry(frame.adjusted(-m_width, -m_width, m_width, m_width));
    // Shown from the target's show event, before the target's own window appears, so
    // the shadow lies under it.
    if (!m_window->isVisible())
        m_window->show();
}
