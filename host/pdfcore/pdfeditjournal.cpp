#include "pdfcore/pdfeditjournal.h"

#include <qpdf/Buffer.hh>

#include <iterator>

namespace {

// A value as a key holds it: an indirect one is only a reference.
size_t valueBytes(QPDFObjectHandle value)
{
    if (!value.isInitialized())
        return 0;
    return value.isIndirect() ? sizeof(QPDFObjGen) : value.unparse().size();
}

size_t objectBytes(QPDFObjectHandle object)
{
    try {
        if (object.isStream())
            return object.getDict().unparse().size() + object.getRawStreamData()->getSize();
        return object.unparseResolved().size();
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

void PdfEditJournal::remember(QPDFObjectHandle dict, const std::string &key, bool has, QPDFObjectHandle value)
{
    const bool had = dict.hasKey(key);
    m_entries.push_back({dict, key, had, had ? dict.getKey(key) : QPDFObjectHandle(), has, value});
}

void PdfEditJournal::put(QPDFObjectHandle dict, const std::string &key, bool has, QPDFObjectHandle value)
{
    if (has)
        dict.replaceKey(key, value);
    else
        dict.removeKey(key);
}

void PdfEditJournal::replaceKey(QPDFObjectHandle dict, const std::string &key, QPDFObjectHandle value)
{
    remember(dict, key, true, value);
    dict.replaceKey(key, value);
}

void PdfEditJournal::removeKey(QPDFObjectHandle dict, const std::string &key)
{
    if (!dict.hasKey(key))
        return;
    remember(dict, key, false, QPDFObjectHandle());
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
    undo();
    m_entries.clear();
    discard();
}

void PdfEditJournal::append(PdfEditJournal &&later)
{
    m_entries.insert(m_entries.end(), std::make_move_iterator(later.m_entries.begin()),
                     std::make_move_iterator(later.m_entries.end()));
    m_created.insert(m_created.end(), later.m_created.begin(), later.m_created.end());
    later.m_entries.clear();
    later.m_created.clear();
}

void PdfEditJournal::undo()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        put(it->dict, it->key, it->had, it->old);
}

void PdfEditJournal::redo()
{
    for (const Entry &e : m_entries)
        put(e.dict, e.key, e.has, e.value);
}

void PdfEditJournal::discard()
{
    for (const QPDFObjGen &og : m_created)
        m_pdf->replaceObject(og, QPDFObjectHandle::newNull());
    m_created.clear();
}

size_t PdfEditJournal::heldBytes(bool undone) const
{
    size_t bytes = 0;
    for (const Entry &e : m_entries)
        bytes += sizeof(Entry) + e.key.size() + valueBytes(undone ? e.value : e.old);
    for (const QPDFObjGen &og : m_created)
        bytes += sizeof(QPDFObjGen) + objectBytes(m_pdf->getObjectByObjGen(og));
    return bytes;
}
