// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hostaccess/krostringsmapimpl.h"

// The open-file request of the picture choice: a string map of its own type, read by the
// host for the length of the call and kept on the caller's stack.
class KOpenSaveDlgParams : public KROStringsMapImpl
{};
