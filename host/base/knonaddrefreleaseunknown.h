// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kunknown.h"

namespace kbase {

// For a stack object handed to the host for one call: it answers for IUnknown and T,
// and does no reference counting.
template <class T>
class KNonAddRefReleaseUnknown : public T
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IUnknown::kIid || iid == T::kIid) {
            *out = static_cast<T *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

protected:
    ~KNonAddRefReleaseUnknown() = default;
};

} // namespace kbase
