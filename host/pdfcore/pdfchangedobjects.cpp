// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfchangedobjects.h"

#include "pdfcore/pdfeditjournal.h"

#include <algorithm>

namespace {

// Marks each dictionary of a list with its place in it, under a key no file uses, for as
// long as it lives: a walk then knows a dictionary of the list by one key lookup, where
// comparing each dictionary it meets with every one of the list made the search
// quadratic (a change of 10,000 pages took 10 s here, of 100,000 pages hours).
class ListMarks
{
public:
    explicit ListMarks(std::vector<QPDFObjectHandle> &dicts) : m_dicts(dicts)
    {
        for (size_t i = 0; i < m_dicts.size(); ++i)
            m_dicts[i].replaceKey(kKey, QPDFObjectHandle::newInteger(static_cast<long long>(i)));
    }
    ~ListMarks()
    {
        for (QPDFObjectHandle &dict : m_dicts)
            dict.removeKey(kKey);
    }
    ListMarks(const ListMarks &) = delete;
    ListMarks &operator=(const ListMarks &) = delete;

    // The place of `dict` in the list, or -1.
    static long long placeOf(QPDFObjectHandle dict)
    {
        QPDFObjectHandle mark = dict.getKey(kKey);
        return mark.isInteger() ? mark.getIntValue() : -1;
    }

private:
    static constexpr const char *kKey = "/PdfBgChangeSearchMark";
    std::vector<QPDFObjectHandle> &m_dicts;
};

// Calls `visit` with each dictionary that is `holder` or one of its direct parts, until it
// returns false; false when it did.
template <class Visit>
bool forEachDirectDictionary(QPDFObjectHandle holder, Visit visit)
{
    std::vector<QPDFObjectHandle> todo{holder.isStream() ? holder.getDict() : holder};
    while (!todo.empty()) {
        QPDFObjectHandle item = todo.back();
        todo.pop_back();
        if (item.isDictionary()) {
            if (!visit(item))
                return false;
            for (auto &[key, value] : item.ditems()) {
                if (!value.isIndirect() && (value.isDictionary() || value.isArray()))
                    todo.push_back(value);
            }
        } else if (item.isArray()) {
            for (auto &value : item.aitems()) {
                if (!value.isIndirect() && (value.isDictionary() || value.isArray()))
                    todo.push_back(value);
            }
        }
    }
    return true;
}

} // namespace

PdfChangedObjects::PdfChangedObjects(QPDF &pdf, int firstNewId) : m_pdf(pdf), m_firstNewId(firstNewId) {}

int PdfChangedObjects::firstNewIdOf(QPDF &pdf)
{
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    return table.empty() ? 1 : table.rbegin()->first.getObj() + 1;
}

bool PdfChangedObjects::holds(QPDFObjectHandle holder, const QPDFObjectHandle &dict)
{
    return !forEachDirectDictionary(holder, [&](const QPDFObjectHandle &item) { return !item.isSameObjectAs(dict); });
}

void PdfChangedObjects::add(const PdfEditJournal &journal)
{
    std::vector<QPDFObjectHandle> direct;
    std::vector<QPDFObjectHandle> holders;
    // A change names a page, then its own resources: the indirect dictionary named last
    // is nearly always the one a direct dictionary sits in.
    QPDFObjectHandle last;
    for (const QPDFObjectHandle &dict : journal.changedDictionaries()) {
        if (dict.isIndirect()) {
            last = dict;
            if (m_touched.insert(dict.getObjGen()).second)
                holders.push_back(dict);
        } else if (!last.isInitialized() || !holds(last, dict)) {
            direct.push_back(dict);
        }
    }
    for (const QPDFObjGen &made : journal.createdObjects())
        m_touched.insert(made);
    if (direct.empty())
        return;
    // A direct dictionary sits, nearly always, in an object the same change touched (a
    // page and its own resources), else in a page or the catalog; only what is still
    // unplaced is looked for in every object.
    addHolders(holders, &direct);
    if (!direct.empty()) {
        std::vector<QPDFObjectHandle> common = m_pdf.getAllPages();
        common.push_back(m_pdf.getRoot());
        addHolders(common, &direct);
    }
    if (!direct.empty())
        addHolders(m_pdf.getAllObjects(), &direct);
    // What is left sits in no object of the document any more (a later key of the same
    // change replaced it): nothing of it is written.
}

void PdfChangedObjects::addHolders(const std::vector<QPDFObjectHandle> &holders, std::vector<QPDFObjectHandle> *direct)
{
    if (direct->empty())
        return;
    std::vector<bool> placed(direct->size(), false);
    size_t left = direct->size();
    {
        const ListMarks marks(*direct);
        for (QPDFObjectHandle holder : holders) {
            if (left == 0)
                break;
            if (holder.isIndirect() && holdsUnplaced(holder, placed, &left))
                m_touched.insert(holder.getObjGen());
        }
    }
    std::vector<QPDFObjectHandle> unplaced;
    for (size_t i = 0; i < direct->size(); ++i) {
        if (!placed[i])
            unplaced.push_back((*direct)[i]);
    }
    direct->swap(unplaced);
}

bool PdfChangedObjects::holdsUnplaced(QPDFObjectHandle holder, std::vector<bool> &placed, size_t *left)
{
    bool holds = false;
    forEachDirectDictionary(holder, [&](const QPDFObjectHandle &item) {
        const long long place = ListMarks::placeOf(item);
        if (place >= 0 && size_t(place) < placed.size() && !placed[size_t(place)]) {
            placed[size_t(place)] = true;
            --*left;
            holds = true;
        }
        return *left > 0;
    });
    return holds;
}

std::set<QPDFObjGen> PdfChangedObjects::all() const
{
    std::set<QPDFObjGen> result;
    for (const QPDFObjGen &id : m_touched) {
        // A made object that a rollback emptied was never part of the document.
        if (id.getObj() >= m_firstNewId && m_pdf.getObject(id).isNull())
            continue;
        result.insert(id);
    }
    const int last = int(m_pdf.getObjectCount());
    for (int id = m_firstNewId; id <= last; ++id) {
        if (!m_pdf.getObject(id, 0).isNull())
            result.insert(QPDFObjGen(id, 0));
    }
    return result;
}

void PdfChangedObjects::reset(int firstNewId)
{
    m_firstNewId = firstNewId;
    m_touched.clear();
}
