// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kcommandfactoryitembase.h"

#include <QObject>

#include <new>

// Factory entry for command class Cmd, made only for hosts of class Host.
template <class Cmd, class Host>
class KCommandFactoryItem : public KCommandFactoryItemBase
{
public:
    using KCommandFactoryItemBase::KCommandFactoryItemBase;

    KCommand *create(QObject *host, QObject *parent) override
    {
        Host *typedHost = qobject_cast<Host *>(host);
        if (!typedHost)
            return nullptr;
        return new (std::nothrow) Cmd(typedHost, parent);
    }
};
