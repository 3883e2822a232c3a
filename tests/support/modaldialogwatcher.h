// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// Acts on the modal dialog that a call under test opens: every few milliseconds it
// looks for an active modal widget and hands it to the callback once per dialog.
class ModalDialogWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ModalDialogWatcher(std::function<void(QWidget *)> onDialog);

    int dialogsSeen() const { return m_seen; }

private:
    void poll();

    std::function<void(QWidget *)> m_onDialog;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_seen = 0;
};
