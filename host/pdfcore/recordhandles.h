// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <unordered_map>

// The objects the core hands out as a record's imageData: pictures and PDF page sources.
// Every live handle is registered here with its kind, so a handle is looked up and released
// the same way whatever it stands for, and one the core did not make (or has released
// already) is recognised and left alone. Safe to use from several threads at once.
class RecordHandles
{
public:
    enum class Kind { Picture, PdfPageSource };
    using Deleter = void (*)(void *object);

    // Registers a new object (owned from now on, freed by `deleter` on release).
    static void add(void *handle, Kind kind, Deleter deleter);
    // The handle when it is a live one of `kind`, else null.
    static void *find(void *handle, Kind kind);
    // Frees the handle's object, whatever its kind; a handle that is not live is left alone.
    static void release(void *handle);

private:
    struct Entry
    {
        Kind kind;
        Deleter deleter;
    };
    static std::mutex &mutex();
    static std::unordered_map<void *, Entry> &live();
};
