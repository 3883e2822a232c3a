// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/recordhandles.h"

std::mutex &RecordHandles::mutex()
{
    // Built on first use, which C++ makes thread-safe, so the order of static initialisation does
    // not matter.
    static std::mutex registryMutex;
    return registryMutex;
}

// The caller must hold mutex() for as long as it uses the map.
std::unordered_map<void *, RecordHandles::Entry> &RecordHandles::live()
{
    static std::unordered_map<void *, Entry> handles;
    return handles;
}

void RecordHandles::add(void *handle, Kind kind, Deleter deleter)
{
    std::lock_guard lock(mutex());
    live()[handle] = Entry{kind, deleter};
}

void *RecordHandles::find(void *handle, Kind kind)
{
    std::lock_guard lock(mutex());
    const auto found = live().find(handle);
    // Compares only the address and the kind, so a stale pointer can be asked about without being
    // read.
    return found != live().end() && found->second.kind == kind ? handle : nullptr;
}

void RecordHandles::release(void *handle)
{
    Deleter deleter = nullptr;
    {
        std::lock_guard lock(mutex());
        const auto found = live().find(handle);
        if (found == live().end())
            return;
        deleter = found->second.deleter;
        // Erased before the deleter runs: a second release of the handle finds nothing and cannot
        // free it twice.
        live().erase(found);
    }
    // Outside the lock: a source's destructor closes its document, which may take long.
    deleter(handle);
}
