// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcommand.h"

// Keeps the state of a command and emits changed() after a setter stores a new value. User picks
// go through trigger() to onTriggered(), and core notices lead to update(); derived classes
// override these two to do the work.
KCommand::KCommand(QObject *host, QObject *parent) : KCommandRefMgr(parent), m_host(host) {}

KCommand::~KCommand() = default;

void KCommand::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void KCommand::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void KCommand::setText(const QString &text)
{
    // Emits even for an equal text, unlike setEnabled() and setVisible().
    m_text = text;
    emit changed();
}

void KCommand::setIcon(const QIcon &icon)
{
    m_icon = icon;
    emit changed();
}

KCommand *KCommand::clone(QObject *host, QObject *parent)
{
    // The new command starts with default state: enabled, visible and without text or icon.
    return new KCommand(host, parent);
}

void KCommand::trigger()
{
    if (m_enabled && m_visible)
        onTriggered();
}

void KCommand::onCoreNotify(int32_t)
{
    update();
}
