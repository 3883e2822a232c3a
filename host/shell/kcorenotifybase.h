// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

// A receiver of the PDF core's notifications (the active document changed, ...).
struct KCoreNotifyBase : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{DFA2F821-C158-4508-96E0-F2C3DB5FF88E}");

    virtual ~KCoreNotifyBase() = default;
    virtual void coreNotify(int32_t event) = 0;
};

// Events of coreNotify().
constexpr int32_t kCoreNotifyActiveDocumentChanged = 1;
constexpr int32_t kCoreNotifyDocumentStateChanged = 2;
