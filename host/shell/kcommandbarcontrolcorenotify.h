// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kcorenotifybase.h"

// The notification half of a command bound to a bar control: a core notice asks the
// command to refresh. Its lifetime is the command's, so it counts no references.
class KCommandBarControlCoreNotify : public KCoreNotifyBase
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    void coreNotify(int32_t event) override;

protected:
    virtual void onCoreNotify(int32_t event) = 0;
};
