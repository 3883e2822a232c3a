// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// A 32-byte UTF-16 string object: up to 7 code units (and a terminating zero) inline,
// longer text on the heap; then the length and the capacity, both in code units.
// The PDF core reads it in place inside BackgroundParams, so its layout is fixed.
class KWideString
{
public:
    static constexpr uint64_t kInlineCapacity = 7;

    KWideString() { m_storage.inlineText[0] = 0; }
    explicit KWideString(const QString &text);
    KWideString(const KWideString &other);
    KWideString(KWideString &&other) noexcept;
    KWideString &operator=(const KWideString &other);
    KWideString &operator=(KWideString &&other) noexcept;
    ~KWideString() { freeHeap(); }

    void assign(const char16_t *text, uint64_t length);
    void clear();

    bool isEmpty() const { return m_length == 0; }
    uint64_t length() const { return m_length; }
    uint64_t capacity() const { return m_capacity; }
    bool isInline() const { return m_capacity == kInlineCapacity; }
    const char16_t *data() const { return isInline() ? m_storage.inlineText : m_storage.heapText; }
    QString toQString() const;

private:
    void freeHeap();

    union Storage
    {
        char16_t inlineText[kInlineCapacity + 1];
        char16_t *heapText;
    } m_storage;
    uint64_t m_length = 0;
    uint64_t m_capacity = kInlineCapacity;
};

static_assert(sizeof(KWideString) == 32, "the core reads the string object in place");
