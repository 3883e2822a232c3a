// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Which entries of the user interface the host configuration hides ([EntryControl] group).
namespace kentrycontrol {

bool isEntryNeedHide(const QString &entry);

} // namespace kentrycontrol
