// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfeditjournal.h"

#include "pdfcore/pdfunusedobjects.h"

#include <qpdf/Buffer.hh>

#include <iterator>
#include <mutex>
#include <set>

namespace {

// A value as a key holds it: an indirect one is only a reference.
size_t valueBytes(QPDFObjectHandle value)
{
    // The handle is uninitialized when the key is absent in the other state.
    if (!value.isInitialized())
        return 0;
    return value.isIndirect() ? sizeof(QPDFObjGen) : value.unparse().size();
}

// The one copy of each key name any journal uses; journals of several documents may be
// written at once, on their workers.
const std::string *internedKey(const std::string &key)
{
    static std::mutex mutex;
    static std::set<std::string> keys;
    std::lock_guard<std::mutex> lock(mutex);
    // A set's nodes stay where they are as it grows and nothing is erased here, so the pointer
    // outlives the lock. A name already present gives back the first copy.
    return &*keys.insert(key).first;
}

size_t objectBytes(QPDFObjectHandle object)
{
    try {
        if (object.isStream())
            return object.getDict().unparse().size() + object.getRawStreamData()->getSize();
        // Resolved, because unparse() of an indirect object would give only its reference, such as
        // "12 0 R".
        return object.unparseResolved().size();
    } catch (const std::exception &) {
        // An object whose data cannot be read counts as nothing, so that measuring a journal does
        // not fail over it.
        return 0;
    }
}

} // namespace

// Must run before the key is changed, since it records the value the dictionary has at that
// moment.
void PdfEditJournal::remember(QPDFObjectHandle dict, const std::string &key)
{
    const bool had = dict.hasKey(key);
    m_entries.push_back({dict, internedKey(key), had ? dict.getKey(key) : QPDFObjectHandle(), had});
}

// Trades the entry's value for the dictionary's. With a key changed from 5 to 7 the entry holds 5;
// undo writes 5 and keeps 7, redo writes 7 and keeps 5.
void PdfEditJournal::swap(Entry &entry)
{
    const bool present = entry.dict.hasKey(*entry.key);
    // Taken before the write below, which would otherwise lose the only handle the entry could
    // keep.
    QPDFObjectHandle now = present ? entry.dict.getKey(*entry.key) : QPDFObjectHandle();
    if (entry.otherPresent)
        entry.dict.replaceKey(*entry.key, entry.other);
    else
        entry.dict.removeKey(*entry.key);
    entry.other = now;
    entry.otherPresent = present;
}

void PdfEditJournal::replaceKey(QPDFObjectHandle dict, const std::string &key, QPDFObjectHandle value)
{
    remember(dict, key);
    dict.replaceKey(key, value);
}

void PdfEditJournal::removeKey(QPDFObjectHandle dict, const std::string &key)
{
    // Removing an absent key leaves no entry, so it does not make the journal count as changed.
    if (!dict.hasKey(key))
        return;
    remember(dict, key);
    dict.removeKey(key);
}

QPDFObjectHandle PdfEditJournal::makeIndirect(QPDFObjectHandle object)
{
    QPDFObjectHandle made = m_pdf->makeIndirectObject(object);
    m_created.push_back(made.getObjGen());
    return made;
}

QPDFObjectHandle PdfEditJournal::newStream(const std::string &data)
{
    QPDFObjectHandle made = m_pdf->newStream(data);
    m_created.push_back(made.getObjGen());
    return made;
}

void PdfEditJournal::rollback()
{
    // The keys go back first, so that none changed through the journal still refers to a made
    // object when discard() turns it into null.
    undo();
    m_entries.clear();
    discard();
}

void PdfEditJournal::append(PdfEditJournal &&later)
{
    m_entries.insert(m_entries.end(), std::make_move_iterator(later.m_entries.begin()),
                     std::make_move_iterator(later.m_entries.end()));
    // Object numbers are later looked up in this journal's own QPDF, so both journals must belong
    // to the same one.
    m_created.insert(m_created.end(), later.m_created.begin(), later.m_created.end());
    later.m_entries.clear();
    later.m_created.clear();
}

void PdfEditJournal::undo()
{
    // In reverse, each key has the value its own entry gave it when the entry is undone.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        swap(*it);
}

void PdfEditJournal::redo()
{
    // Forward, to mirror undo(). For a key set from A to B to C, undo leaves the entries holding B
    // and C; the first swap writes B, the second C.
    for (Entry &e : m_entries)
        swap(e);
}

void PdfEditJournal::discard()
{
    // The number stays taken but its content is dropped; a key still pointing there would read
    // null.
    for (const QPDFObjGen &og : m_created)
        m_pdf->replaceObject(og, QPDFObjectHandle::newNull());
    m_created.clear();
}

size_t PdfEditJournal::heldBytes() const
{
    size_t bytes = 0;
    for (const Entry &e : m_entries)
        bytes += sizeof(Entry) + valueBytes(e.other);
    for (const QPDFObjGen &og : m_created)
        bytes += sizeof(QPDFObjGen) + objectBytes(m_pdf->getObjectByObjGen(og));
    return bytes;
}

void PdfEditJournal::keepUsed(PdfUnusedObjects &unused) const
{
    for (const Entry &e : m_entries) {
        unused.keep(e.dict);
        unused.keep(e.other);
    }
    for (const QPDFObjGen &og : m_created)
        unused.keep(m_pdf->getObject(og));
}

// Hands everything over before clearing the lists; afterwards undo() and redo() have nothing to
// act on.
void PdfEditJournal::letGo(PdfUnusedObjects &unused)
{
    for (const Entry &e : m_entries) {
        unused.consider(e.dict);
        unused.consider(e.other);
    }
    for (const QPDFObjGen &og : m_created)
        unused.consider(og);
    m_entries.clear();
    m_created.clear();
}

std::vector<QPDFObjectHandle> PdfEditJournal::changedDictionaries() const
{
    // In the order of the changes, a run of entries on one dictionary named once.
    std::vector<QPDFObjectHandle> dicts;
    for (const Entry &e : m_entries) {
        // Only neighbours are compared: changes to A, A, B, A give A, B, A.
        if (dicts.empty() || !dicts.back().isSameObjectAs(e.dict))
            dicts.push_back(e.dict);
    }
    return dicts;
}
