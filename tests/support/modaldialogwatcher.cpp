// SPDX-License-Identifier: GPL-3.0-or-later
#include "modaldialogwatcher.h"

#include <QApplication>
#include <QWidget>

ModalDialogWatcher::ModalDialogWatcher(std::function<void(QWidget *)> onDialog) : m_onDialog(std::move(onDialog))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalDialogWatcher::poll);
    m_timer.start(5);
}

void ModalDialogWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Keys reach a dialog's shortcuts only once it is the active window.
    if (!modal || modal == m_last || !modal->isActiveWindow())
        return;
    m_last = modal;
    ++m_seen;
    m_onDialog(modal);
}
