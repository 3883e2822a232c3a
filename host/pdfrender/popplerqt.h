// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// poppler's Qt binding for the Qt the tree is built with: the two have the same API
// under different header names.
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <poppler-qt6.h>
#else
#include <poppler-qt5.h>
#endif
