// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The window a KShadowBorder shows, `width` pixels wider than the target on every side:
// a translucent, soft shadow ring fading outwards. It is made only where windows can be
// translucent (without a compositing manager its clear pixels would show black). Its
// shape is the ring only, so it never covers the target, whichever of the two the
// window manager stacks on top.
class KShadowWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KShadowWindow(int width);

    // Puts the shown window right under `target`'s top-level window, where a shadow
    // belongs. On X11 the shadow is none of the window manager's business (a manager
    // may stack a utility window under the main window, unseen), so we stack it.
    void stackUnder(QWidget *target);
    // Where `target`'s top-level window is on the screen. On X11 the server is asked:
    // a window manager may place a window without telling Qt where (Qt then keeps the
    // place it asked for, such as 0,0).
    static QRect frameOnScreen(QWidget *target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect inner() const;

    int m_width;
};
