// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/irostrings.h"
#include "base/knonaddrefreleaseunknown.h"
#include "base/krostringsmapops.h"

// An ordered table of (key, value) texts handed to the host for the length of one call.
// It counts no references: it lives on the caller's stack and the host must not keep it.
class KROStringsMapImpl : public KROStringsMapOps<kbase::KNonAddRefReleaseUnknown<IROStringsMap>>
{};
