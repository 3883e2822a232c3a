// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/kcommand.h"

#include <QPointer>
#include <QToolButton>

// A ribbon button that mirrors one host command: enabled and shown as the command says,
// and a click triggers it. Without a command (the plug-in that provides it is missing)
// the button stays disabled.
class CommandButton : public QToolButton
{
    Q_OBJECT
public:
    // `command` is borrowed (it may be null); the ribbon owns it.
    CommandButton(const QString &text, const QIcon &icon, KCommand *command, QWidget *parent = nullptr);

    KCommand *command() const { return m_command; }

private slots:
    void syncWithCommand();
    void triggerCommand();

private:
    QPointer<KCommand> m_command; // borrowed; cleared if the command goes first
    bool m_hiddenByCommand = false;
};
