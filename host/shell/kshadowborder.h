// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class KShadowWindow;

// A soft shadow around a frameless window: a click-through window of its own that follows
// the target, `width` pixels wider on every side. Where windows cannot be translucent
// (see KWindowTranslucency) it is a plain opaque border instead.
class KShadowBorder : public QObject
{
    Q_OBJECT
public:
    KShadowBorder(QWidget *parent, QWidget *target, int width = 20);
    ~KShadowBorder() override;

    int borderWidth() const { return m_width; }
    // The shadow window; null once the target is gone.
    QWidget *shadowWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void prepareWindow();

    QPointer<QWidget> m_target;              // borrowed
    std::unique_ptr<KShadowWindow> m_window; // owned
    int m_width;
};
