// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The bytes of this process in memory now (resident set, from /proc/self/statm); -1 where
// that cannot be read. For bounds with a wide margin, never for exact figures.
qint64 residentBytes();
