// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What code asks to be translated, as a translator's tools would extract it.
namespace LupdateScan {

// Runs `lupdate` over every source below `sources` into the new .ts file `scanned`, without
// locations. False with *error set (lupdate's own output where it ran and failed) otherwise.
bool scan(const QString &lupdate, const QString &sources, const QString &scanned, QString *error);

} // namespace LupdateScan
