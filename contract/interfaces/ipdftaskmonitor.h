// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// Tells whether the document is busy with a long task (a save, a print, ...).
struct IPdfTaskMonitor : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{6AB4C36C-AE83-4F61-94C7-D03952B0EF7A}");

    virtual int32_t isTaskRunning(int32_t kind) = 0;
};
