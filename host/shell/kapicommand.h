// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kcommand.h"

// A command that the host's automation interface can reach by its name.
class KApiCommand : public KCommand
{
    Q_OBJECT
public:
    KApiCommand(QObject *host, QObject *parent) : KCommand(host, parent) {}
};
