// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class QWindow;
class KShadowWindow;
class KWindowEdge;

// The outline of a frameless window: a one-pixel edge inside it (KWindowEdge) and, where
// windows can be translucent (see KWindowTranslucency), a soft shadow `width` pixels wide
// around it, a click-through window of its own that follows the target. The shadow is
// shown only once the target's own window is on the screen, where the target is, and
// goes with it; without translucency there is none, so nothing is drawn outside the
// target's frame. A second border on the same target adds nothing.
class KShadowBorder : public QObject
{
    Q_OBJECT
public:
    KShadowBorder(QWidget *parent, QWidget *target, int width = 20);
    ~KShadowBorder() override;

    int borderWidth() const { return m_width; }
    // The shadow window; null until it is first shown, where windows cannot be
    // translucent, for a second border of the same target, and once the target is gone.
    QWidget *shadowWindow() const;
    // The edge inside the target; null for a second border of the same target.
    QWidget *edge() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void targetShown();
    void showShadow();
    void follow();

    QPointer<QWidget> m_target;              // borrowed
    QPointer<QWindow> m_targetWindow;        // borrowed: the target's native window, once shown
    QPointer<KWindowEdge> m_edge;            // a child of the target
    std::unique_ptr<KShadowWindow> m_window; // owned
    int m_width;
};
