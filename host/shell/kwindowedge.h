// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A one-pixel line along the inside of a frameless window's edge, drawn over the
// window's children: its outline, inside its own frame, so that nothing of it needs to be
// drawn on the windows around it. A child of the window that follows its size; clicks
// and focus go through it to what lies below.
class KWindowEdge : public QWidget
{
    Q_OBJECT
public:
    explicit KWindowEdge(QWidget *window);

    static QColor color() { return QColor(0xC8, 0xC8, 0xC8); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
