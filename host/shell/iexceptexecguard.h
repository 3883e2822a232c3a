// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QString>

// Marks a stretch of work so that a crash or an escaped exception names what was running.
struct IExceptExecGuard : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{0120B92C-BEEB-4A37-A91B-8FC9A0352ABB}");

    virtual void enter(const QString &code, const QString &name) = 0;
    virtual void leave() = 0;
};

// A new guard with one reference, or null.
IExceptExecGuard *_norv_GetExceptExecGuard();
