// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kunknown.h"

#include <utility>

// Holds one reference to a host object and releases it when it goes.
template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr &other) : m_ptr(other.m_ptr) { addRef(); }
    ComPtr(ComPtr &&other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~ComPtr() { reset(); }

    ComPtr &operator=(ComPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Takes over a reference that the caller already owns (a "new object with one reference").
    static ComPtr adopt(T *p)
    {
        ComPtr c;
        c.m_ptr = p;
        return c;
    }
    // Adds a reference of its own to a borrowed pointer.
    static ComPtr borrow(T *p)
    {
        ComPtr c;
        c.m_ptr = p;
        c.addRef();
        return c;
    }

    // Asks any host object for interface T; an empty pointer when it does not answer.
    template <class U>
    static ComPtr query(U *from)
    {
        ComPtr c;
        if (from && from->QueryInterface(T::kIid, reinterpret_cast<void **>(&c.m_ptr)) != S_OK)
            c.m_ptr = nullptr;
        return c;
    }

    T *get() const { return m_ptr; }
    T *operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // Out-parameter for calls that hand back a new reference.
    T **put()
    {
        reset();
        return &m_ptr;
    }

    void reset()
    {
        if (T *p = std::exchange(m_ptr, nullptr))
            p->Release();
    }

private:
    void addRef()
    {
        if (m_ptr)
            m_ptr->AddRef();
    }

    T *m_ptr = nullptr;
};
