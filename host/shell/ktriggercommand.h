// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kapicommand.h"

// A command run by a button or menu item.
class KTriggerCommand : public KApiCommand
{
    Q_OBJECT
public:
    KTriggerCommand(QObject *host, QObject *parent) : KApiCommand(host, parent) {}

protected:
    // Gives a clone what the user sees of this command and the entry it serves.
    void copyProperties(KCommand *target) const;
};
