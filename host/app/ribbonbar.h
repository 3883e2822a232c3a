// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QTabWidget>

class KCommand;
class KxMainWindow;

// The editor's ribbon: an Edit and an Insert tab, each with the three background entries
// (add, update, delete). The entries are bound to commands the host's command factory
// makes for the window under the background plug-in's key; the ribbon owns them.
class RibbonBar : public QTabWidget
{
    Q_OBJECT
public:
    static const char *const kCommandKey;

    explicit RibbonBar(KxMainWindow *window, QWidget *parent = nullptr);

    // The commands made, in the order of the buttons; empty when the factory had no entry.
    QList<KCommand *> commands() const { return m_commands; }

private:
    QWidget *createTab(KxMainWindow *window, const QString &tabName, const QString &suffix);
    KCommand *createCommand(KxMainWindow *window, const QString &commandName);

    QList<KCommand *> m_commands; // owned through their Qt parent, this ribbon
};
