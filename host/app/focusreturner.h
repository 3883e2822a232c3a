// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Gives the keyboard back to the editor when a window of ours closes: a prompt, a
// progress window, the settings dialog, a file dialog. Once the last of them is gone, the
// main window is asked to be the active window again and its page view gets the focus
// once Qt reports the window active. Without it the window manager may leave the input
// focus nowhere (or on the desktop) when a short-lived window goes, and every key is lost
// though the window looks active.
class FocusReturner : public QObject
{
    Q_OBJECT
public:
    // `window` and `view` are borrowed; the returner is a child of `window`.
    FocusReturner(QWidget *window, QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when a window of ours other than the main window is still shown.
    bool anotherWindowShown() const;
    void scheduleReturn();
    void returnFocus();
    void focusView();
    // Qt lost its focus window: when that follows one of our windows closing, it is the
    // platform catching up, not the user going to another program.
    void onFocusWindowChanged(QWindow *window);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_view;
    bool m_scheduled = false;
    QElapsedTimer m_sinceClosed;    // since a window of ours last went
    QElapsedTimer m_sinceRequested; // since the main window was last asked to be active
};
