#pragma once

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

// Every change an operation makes to existing objects, so that a cancelled or failed
// operation can put the document back exactly as it was. Objects it created are
// unreachable after a rollback and are emptied, so nothing of them is ever written.
class PdfEditJournal
{
public:
    explicit PdfEditJournal(QPDF &pdf) : m_pdf(pdf) {}

    void replaceKey(QPDFObjectHandle dict, const std::string &key, QPDFObjectHandle value);
    void removeKey(QPDFObjectHandle dict, const std::string &key);
    QPDFObjectHandle makeIndirect(QPDFObjectHandle object);
    QPDFObjectHandle newStream(const std::string &data);
    // Counts an object made elsewhere (with its direct sub-objects' streams) as created here.
    void adopt(QPDFObjectHandle made) { m_created.push_back(made.getObjGen()); }

    bool isEmpty() const { return m_entries.empty(); }
    void rollback();

private:
    struct Entry
    {
        QPDFObjectHandle dict;
        std::string key;
        bool had;
        QPDFObjectHandle old;
    };
    void remember(QPDFObjectHandle dict, const std::string &key);

    QPDF &m_pdf;
    std::vector<Entry> m_entries;
    std::vector<QPDFObjGen> m_created;
};
