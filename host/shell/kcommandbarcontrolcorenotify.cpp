// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcommandbarcontrolcorenotify.h"

// Answers interface queries for the notification half of a command and forwards core notices to
// onCoreNotify(). A successful query takes no reference, as none are counted here.
HRESULT KCommandBarControlCoreNotify::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (iid == IUnknown::kIid || iid == KCoreNotifyBase::kIid) {
        *out = static_cast<KCoreNotifyBase *>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void KCommandBarControlCoreNotify::coreNotify(int32_t event)
{
    onCoreNotify(event);
}
