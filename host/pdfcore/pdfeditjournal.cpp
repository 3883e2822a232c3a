#include "pdfcore/pdfeditjournal.h"

void PdfEditJournal::remember(QPDFObjectHandle dict, const std::string &key)
{
    const bool had = dict.hasKey(key);
    m_entries.push_back({dict, key, had, had ? dict.getKey(key) : QPDFObjectHandle()});
}

void PdfEditJournal::replaceKey(QPDFObjectHandle dict, const std::string &key, QPDFObjectHandle value)
{
    remember(dict, key);
    dict.replaceKey(key, value);
}

void PdfEditJournal::removeKey(QPDFObjectHandle dict, const std::string &key)
{
    if (!dict.hasKey(key))
        return;
    remember(dict, key);
    dict.removeKey(key);
}

QPDFObjectHandle PdfEditJournal::makeIndirect(QPDFObjectHandle object)
{
    QPDFObjectHandle made = m_pdf.makeIndirectObject(object);
    m_created.push_back(made.getObjGen());
    return made;
}

QPDFObjectHandle PdfEditJournal::newStream(const std::string &data)
{
    QPDFObjectHandle made = m_pdf.newStream(data);
    m_created.push_back(made.getObjGen());
    return made;
}

void PdfEditJournal::rollback()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->had)
            it->dict.replaceKey(it->key, it->old);
        else
            it->dict.removeKey(it->key);
    }
    m_entries.clear();
    for (const QPDFObjGen &og : m_created)
        m_pdf.replaceObject(og, QPDFObjectHandle::newNull());
    m_created.clear();
}
