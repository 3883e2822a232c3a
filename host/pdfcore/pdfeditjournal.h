// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

class PdfUnusedObjects;

#include <cstddef>
#include <string>
#include <vector>

// Every change an operation makes to existing objects, with the value each key had
// before and was given, and the objects the operation made. A cancelled or failed
// operation is rolled back: the document is exactly as it was, and what it made is
// emptied, so nothing of it is ever written. A finished one is kept as a step of the
// document's history, undone and redone in place.
class PdfEditJournal
{
public:
    explicit PdfEditJournal(QPDF &pdf) : m_pdf(&pdf) {}

    void replaceKey(QPDFObjectHandle dict, const std::string &key, QPDFObjectHandle value);
    void removeKey(QPDFObjectHandle dict, const std::string &key);
    QPDFObjectHandle makeIndirect(QPDFObjectHandle object);
    QPDFObjectHandle newStream(const std::string &data);
    // Counts an object made elsewhere (with its direct sub-objects' streams) as created here.
    void adopt(QPDFObjectHandle made) { m_created.push_back(made.getObjGen()); }

    bool isEmpty() const { return m_entries.empty(); }
    void rollback();

    // Takes over the changes of `later`, made after this journal's own.
    void append(PdfEditJournal &&later);
    // Puts every key back as it was before, in reverse order; what was made stays, unused.
    void undo();
    // Gives every key again the value the operation gave it, in order. Only after undo().
    void redo();
    // Empties what the operation made, once it can never be redone (it is undone).
    void discard();
    // What the journal holds beyond the document itself: the values its keys do not have
    // now (before the change while it is done, after it once undone), its own entries,
    // and all objects it made with their stream data, in use or not.
    size_t heldBytes() const;

    // The history lets go of its oldest steps: a step that stays names what it uses, one
    // that goes hands over what it held and made (it can never be undone again).
    void keepUsed(PdfUnusedObjects &unused) const;
    void letGo(PdfUnusedObjects &unused);
    QPDF &pdf() const { return *m_pdf; }

    // For an incremental save: the dictionaries whose keys the operation changed (direct
    // ones too), in the order of the changes, and the objects it made.
    std::vector<QPDFObjectHandle> changedDictionaries() const;
    const std::vector<QPDFObjGen> &createdObjects() const { return m_created; }

private:
    // One key changed. A long document's step has thousands, so an entry is small: it
    // keeps only the value the key does not have now, and trades it for the current
    // one on every undo and redo.
    struct Entry
    {
        QPDFObjectHandle dict;
        const std::string *key; // interned: a step names few keys many times
        QPDFObjectHandle other;
        bool otherPresent; // false: the key is absent in the other state
    };
    void remember(QPDFObjectHandle dict, const std::string &key);
    static void swap(Entry &entry);

    QPDF *m_pdf; // borrowed; the document outlives its journals
    std::vector<Entry> m_entries;
    std::vector<QPDFObjGen> m_created;
};
