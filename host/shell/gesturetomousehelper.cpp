// SPDX-License-Identifier: GPL-3.0-or-later
#include "gesturetomousehelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWidget>

namespace {

// Qt 6 calls a touch point an event point, and its place a position.
int pointCount(const QTouchEvent *touch)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return int(touch->pointCount());
#else
    return touch->touchPoints().size();
#endif
}

// The touch must hold at least one point, as first() does not check for an empty list. The
// position is in the receiving widget's own coordinates.
QPointF firstPoint(const QTouchEvent *touch)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return touch->points().first().position();
#else
    return touch->touchPoints().first().pos();
#endif
}

} // namespace

// With a null target nothing is installed, so click() never runs. With a real one, the helper is
// its child and is deleted with it.
GestureToMouseHelper::GestureToMouseHelper(QWidget *target, int processFlag, int, TapCallback callback)
    : QObject(target), m_target(target), m_processFlag(processFlag), m_callback(std::move(callback))
{
    if (m_target) {
        // Widgets get no touch events unless they ask for them; without this the filter would see
        // none to turn into clicks.
        m_target->setAttribute(Qt::WA_AcceptTouchEvents);
        m_target->installEventFilter(this);
    }
}

bool GestureToMouseHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || m_processFlag != 1)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Only a touch that starts with one finger can become a tap.
        m_tracking = pointCount(touch) == 1;
        if (m_tracking)
            m_start = firstPoint(touch);
        // Qt sends the later updates and the end of a touch only to a widget that accepted its
        // begin.
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // A second finger rules the tap out for good: tracking starts again only at the next
        // TouchBegin.
        if (pointCount(touch) != 1)
            m_tracking = false;
        return true;
    }
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (m_tracking && pointCount(touch) == 1) {
            const QPointF end = firstPoint(touch);
            // The distance is the sum of both axes: 3 right and 4 down make 7, a tap when the
            // limit is 10.
            if ((end - m_start).manhattanLength() <= QApplication::startDragDistance())
                click(end);
        }
        m_tracking = false;
        return true;
    }
    case QEvent::TouchCancel:
        m_tracking = false;
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void GestureToMouseHelper::click(const QPointF &position)
{
    const QPointF global = m_target->mapToGlobal(position.toPoint());
    // Both events pass through eventFilter() too, which hands them on by its default branch. A
    // release reports no button held, since buttons() gives the state after the event.
    QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_target, &release);
    // sendEvent() returns only after delivery, so the widget has handled the click before the
    // callback runs.
    if (m_callback)
        m_callback(position.toPoint());
}
