// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwidestring.h"

#include <cstring>
#include <utility>

// Keeps UTF-16 text inside the object or in an owned heap block, with m_capacity alone telling
// which union member is live. Copies go through assign(), while moves take over the storage as it
// is and leave the source empty and inline.
KWideString::KWideString(const QString &text)
{
    m_storage.inlineText[0] = 0;
    assign(reinterpret_cast<const char16_t *>(text.utf16()), uint64_t(text.size()));
}

KWideString::KWideString(const KWideString &other)
{
    m_storage.inlineText[0] = 0;
    assign(other.data(), other.m_length);
}

KWideString::KWideString(KWideString &&other) noexcept
    : m_storage(other.m_storage), m_length(other.m_length), m_capacity(other.m_capacity)
{
    // Both objects now hold the same storage; making the source inline keeps its destructor from
    // freeing a heap block twice.
    other.m_storage.inlineText[0] = 0;
    other.m_length = 0;
    other.m_capacity = kInlineCapacity;
}

KWideString &KWideString::operator=(const KWideString &other)
{
    if (this != &other)
        assign(other.data(), other.m_length);
    return *this;
}

KWideString &KWideString::operator=(KWideString &&other) noexcept
{
    if (this != &other) {
        freeHeap();
        m_storage = other.m_storage;
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, kInlineCapacity);
        other.m_storage.inlineText[0] = 0;
    }
    return *this;
}

void KWideString::assign(const char16_t *text, uint64_t length)
{
    if (length <= kInlineCapacity) {
        // Copy first: text may point into our own heap block.
        char16_t buffer[kInlineCapacity + 1] = {};
        std::memcpy(buffer, text, length * sizeof(char16_t));
        freeHeap();
        std::memcpy(m_storage.inlineText, buffer, sizeof(buffer));
        m_capacity = kInlineCapacity;
    } else {
        // Allocated and filled before freeHeap(), so text may lie in the old block and a throwing
        // new leaves the string unchanged.
        auto *heap = new char16_t[length + 1];
        std::memcpy(heap, text, length * sizeof(char16_t));
        heap[length] = 0;
        freeHeap();
        m_storage.heapText = heap;
        // Above 7 here, so isInline() turns false: 8 units give capacity 8 in a 9-unit block.
        m_capacity = length;
    }
    m_length = length;
}

void KWideString::clear()
{
    freeHeap();
    m_storage.inlineText[0] = 0;
    m_length = 0;
    m_capacity = kInlineCapacity;
}

QString KWideString::toQString() const
{
    return QString::fromUtf16(data(), int(m_length));
}

void KWideString::freeHeap()
{
    if (!isInline())
        delete[] m_storage.heapText;
    // Marks the freed pointer as dead, so a second call deletes nothing.
    m_capacity = kInlineCapacity;
}
