// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kunknown.h"

// For an interface implemented by an object whose lifetime is its own (a dialog, say):
// no reference counting, and no identity lookup.
template <class T>
class KFakeUnknown : public T
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOTIMPL; }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

protected:
    ~KFakeUnknown() = default;
};
