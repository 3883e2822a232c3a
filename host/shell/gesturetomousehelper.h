// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Turns a tap on a widget (typically a list's viewport) into a left click there, for
// lists that only react to the mouse. A touch that moves further than a tap is left alone.
class GestureToMouseHelper : public QObject
{
    Q_OBJECT
public:
    using TapCallback = std::function<void(const QPoint &)>;

    // `processFlag` 1 turns taps into clicks; `reserved` is kept for the host's other
    // modes. `callback`, if given, is told the tap position after the click.
    GestureToMouseHelper(QWidget *target, int processFlag, int reserved, TapCallback callback);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void click(const QPointF &position);

    QWidget *m_target; // borrowed; the helper is its child
    int m_processFlag;
    TapCallback m_callback;
    QPointF m_start;
    bool m_tracking = false;
};
