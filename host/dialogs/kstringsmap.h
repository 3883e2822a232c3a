// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/krostringsmapops.h"
#include "base/kunknownimpl.h"

// A reference-counted string map the host hands back (the chosen file names, say).
class KStringsMap : public KROStringsMapOps<KUnknownImpl<IROStringsMap>>
{};
