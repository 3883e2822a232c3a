// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kunknown.h"

#include <atomic>

// Reference-counted implementation of one or more host interfaces.
// The object starts with one reference and deletes itself at the last Release().
template <class... Interfaces>
class KUnknownImpl : public Interfaces...
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::kIid)
            *out = static_cast<IUnknown *>(static_cast<FirstInterface *>(this));
        else
            (void)(... || tryInterface<Interfaces>(iid, out));
        if (!*out)
            *out = queryExtra(iid);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    KUnknownImpl() = default;
    virtual ~KUnknownImpl() = default;
    // A further interface the object answers for (a sub-object, say); none by default.
    virtual void *queryExtra(REFIID) { return nullptr; }

private:
    template <class First, class...>
    struct First_
    {
        using type = First;
    };
    using FirstInterface = typename First_<Interfaces...>::type;

    template <class I>
    bool tryInterface(REFIID iid, void **out)
    {
        if (iid != I::kIid)
            return false;
        *out = static_cast<I *>(this);
        return true;
    }

    std::atomic<uint32_t> m_refs{1};
};
