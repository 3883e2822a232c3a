// SPDX-License-Identifier: GPL-3.0-or-later
#include "ktriggercommand.h"

// Enabled and visible state are not copied: the clone gets its own from update().
void KTriggerCommand::copyProperties(KCommand *target) const
{
    if (!target)
        return;
    target->setCommandName(commandName());
    target->setText(text());
    target->setIcon(icon());
}
