// SPDX-License-Identifier: GPL-3.0-or-later
#include "kentrycontrol.h"

#include "kcmc.h"

namespace kentrycontrol {

// Hides an entry only when its configuration key reads as true; an unlisted entry stays visible.
bool isEntryNeedHide(const QString &entry)
{
    return kcmc::value(QStringLiteral("EntryControl"), entry, false).toBool();
}

} // namespace kentrycontrol
