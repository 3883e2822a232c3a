// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandbutton.h"

#include "shell/kcommand.h"

CommandButton::CommandButton(const QString &text, const QIcon &icon, KCommand *command, QWidget *parent)
    : QToolButton(parent), m_command(command)
{
    setText(text);
    setIcon(icon);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    if (m_command) {
        connect(m_command, &KCommand::changed, this, &CommandButton::syncWithCommand);
        connect(m_command, &QObject::destroyed, this, &CommandButton::syncWithCommand);
    }
    connect(this, &QToolButton::clicked, this, &CommandButton::triggerCommand);
    syncWithCommand();
}

void CommandButton::syncWithCommand()
{
    if (!m_command) {
        setEnabled(false);
        return;
    }
    setEnabled(m_command->isEnabled());
    // Only a hide of our own is undone: showing a button that has no parent yet would
    // open it as a window of its own.
    const bool hide = !m_command->isVisible();
    if (hide != m_hiddenByCommand) {
        m_hiddenByCommand = hide;
        setVisible(!hide);
    }
}

void CommandButton::triggerCommand()
{
    if (m_command)
        m_command->trigger();
}
