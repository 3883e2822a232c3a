// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kguid.h"
#include "kstatus.h"

// The root of every host interface: identity lookup and reference counting.
// Objects are freed by their own Release(), never through this interface.
struct IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID iid, void **out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};
