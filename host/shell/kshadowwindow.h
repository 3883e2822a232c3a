// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The window a KShadowBorder paints, `width` pixels wider than the target on every side.
// Translucent, it is a soft shadow ring fading outwards. Where windows cannot be
// translucent it is a plain opaque border one pixel wide around the target: the rest of
// it would otherwise show black. Either way its shape is the ring only, so it never
// covers the target, whichever of the two the window manager stacks on top.
class KShadowWindow : public QWidget
{
    Q_OBJECT
public:
    KShadowWindow(int width, bool translucent);

    bool isTranslucent() const { return m_translucent; }
    // Puts the shown window right under `target`'s top-level window, where a shadow
    // belongs. On X11 the shadow is none of the window manager's business (a manager
    // may stack a utility window under the main window, unseen), so we stack it.
    void stackUnder(QWidget *target);
    // The plain border's colour, where there is no soft shadow.
    static QColor borderColor() { return QColor(0xC8, 0xC8, 0xC8); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect inner() const;
    void paintShadow(QPainter &painter);

    int m_width;
    bool m_translucent;
};
