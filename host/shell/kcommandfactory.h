// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class KCommand;
class KCommandFactoryItemBase;
class QObject;

// The host's registry of command classes by key. Plug-ins register their entries when
// they are loaded and unregister them when they are unloaded; entries are borrowed.
class KCommandFactory
{
public:
    static void registerCommand(KCommandFactoryItemBase *item);
    static void unregisterCommand(KCommandFactoryItemBase *item);

    static KCommandFactoryItemBase *find(const QString &key);
    static QStringList keys();
    // A new command for the key, or null when no entry has the key or the entry refuses the host.
    static KCommand *create(const QString &key, QObject *host, QObject *parent);
};
