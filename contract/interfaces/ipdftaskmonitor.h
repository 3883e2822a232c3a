// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// Tells whether the document is busy with a long task (a save, a print, ...).
struct IPdfTaskMonitor : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{6AB4C36C-AE83-4F61-94C7-D03952B0EF7A}");

    // Non-zero while a task of `kind` runs on the document (a save, say), during which no
    // change may start. Any thread.
    virtual int32_t isTaskRunning(int32_t kind) = 0;
};
