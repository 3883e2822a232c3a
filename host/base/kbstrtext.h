// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bstr.h"

#include <QString>

// Conversions between Qt text and the host's BSTR strings. The BSTR is new; the caller frees it.
namespace kbase {
BSTR toBstr(const QString &text);
QString fromBstr(BSTR text);
} // namespace kbase
