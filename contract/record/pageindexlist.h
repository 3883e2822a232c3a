// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <cstdint>

// 0-based page indices in the order the custom page text names them, ranges expanded
// ascending, duplicates kept.
using PageIndexList = QVector<int32_t>;
