// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcommandfactory.h"

#include "kcommandfactoryitembase.h"

#include <QHash>

namespace {
// Maps keys to factory entries for the whole process and creates commands through the entry found.
QHash<QString, KCommandFactoryItemBase *> &registry()
{
    // Built on first use, so entries that register during static initialisation find it ready.
    static QHash<QString, KCommandFactoryItemBase *> items;
    return items;
}
} // namespace

void KCommandFactory::registerCommand(KCommandFactoryItemBase *item)
{
    // A second entry with the same key replaces the first.
    if (item)
        registry().insert(item->key(), item);
}

void KCommandFactory::unregisterCommand(KCommandFactoryItemBase *item)
{
    if (!item)
        return;
    // The lookup uses the entry's present key, so key() must return the same value as at
    // registration.
    auto it = registry().find(item->key());
    // A later registration under the same key is not ours to remove.
    if (it != registry().end() && it.value() == item)
        registry().erase(it);
}

KCommandFactoryItemBase *KCommandFactory::find(const QString &key)
{
    return registry().value(key, nullptr);
}

QStringList KCommandFactory::keys()
{
    return registry().keys();
}

KCommand *KCommandFactory::create(const QString &key, QObject *host, QObject *parent)
{
    KCommandFactoryItemBase *item = find(key);
    // The entry itself checks the host, so a known key can still give null.
    return item ? item->create(host, parent) : nullptr;
}
