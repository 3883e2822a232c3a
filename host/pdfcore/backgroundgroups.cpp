// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundgroups.h"

#include "pdfcore/pdfeditjournal.h"

#include <set>

namespace {

// The name a default configuration gets when it has none.
const char kDefaultName[] = "Default";

// Builds a new array without the indirect items whose ids are in `drop`, and leaves the original
// as it was so the caller can store the result through the journal. *changed is only ever set to
// true, so the caller must start it at false.
QPDFObjectHandle withoutItems(QPDFObjectHandle array, const std::set<QPDFObjGen> &drop, bool *changed)
{
    std::vector<QPDFObjectHandle> kept;
    for (auto &item : array.aitems()) {
        // Items are matched by object id, which only an indirect object has.
        if (item.isIndirect() && drop.count(item.getObjGen()))
            *changed = true;
        else
            kept.push_back(item);
    }
    return QPDFObjectHandle::newArray(kept);
}

} // namespace

// Both the name and the usage must match: a user's own layer may also be called Background. The
// name is compared after decoding, so it matches whether it was written as PDFDocEncoding or
// UTF-16.
bool BackgroundGroups::isBackgroundGroup(QPDFObjectHandle ocg)
{
    if (!ocg.isDictionary() || !ocg.getKey("/Name").isString() || ocg.getKey("/Name").getUTF8Value() != "Background")
        return false;
    // A missing level of the chain gives null, which fails the name test below.
    QPDFObjectHandle subtype = ocg.getKey("/Usage").getKey("/PageElement").getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/BG";
}

// An /OC entry that is not an /OCMD is returned as a group without a check, so callers filter the
// result with isBackgroundGroup. A membership with /OCGs [5 0 R 6 0 R] gives two items, the entry
// 5 0 R on its own gives one.
std::vector<QPDFObjectHandle> BackgroundGroups::groupsOf(QPDFObjectHandle oc)
{
    std::vector<QPDFObjectHandle> out;
    if (!oc.isDictionary())
        return out;
    QPDFObjectHandle type = oc.getKey("/Type");
    if (type.isName() && type.getName() == "/OCMD") {
        QPDFObjectHandle ocgs = oc.getKey("/OCGs");
        if (ocgs.isDictionary())
            out.push_back(ocgs);
        else if (ocgs.isArray())
            for (auto &g : ocgs.aitems())
                out.push_back(g);
    } else {
        out.push_back(oc);
    }
    return out;
}

// Appends without clearing or looking for duplicates, so one list can gather the groups of many
// forms; drop turns it into a set.
void BackgroundGroups::collect(QPDFObjectHandle form, std::vector<QPDFObjGen> *groups)
{
    if (!form.isStream())
        return;
    for (auto &g : groupsOf(form.getDict().getKey("/OC"))) {
        // A direct group has no id by which drop could find it in the catalog's lists.
        if (g.isIndirect() && isBackgroundGroup(g))
            groups->push_back(g.getObjGen());
    }
}

// Returns the background group already listed in the catalog, or makes one and lists it there, so
// the next call finds it and the document's backgrounds share one group.
QPDFObjectHandle BackgroundGroups::group()
{
    QPDFObjectHandle root = m_pdf.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (properties.isDictionary() && properties.getKey("/OCGs").isArray()) {
        for (auto &g : properties.getKey("/OCGs").aitems()) {
            if (isBackgroundGroup(g))
                return g;
        }
    }
    // Indirect because /OCGs, /ON, /Order and the memberships must all refer to this same object.
    QPDFObjectHandle made = m_journal.makeIndirect(
        QPDFObjectHandle::parse("<< /Type /OCG /Name (Background) /Usage << /PageElement << /Subtype /BG >> "
                                "/View << /ViewState /ON >> /Print << /PrintState /ON >> >> >>"));
    // The new dictionary is filled before anything refers to it, so hanging it in the catalog is
    // the only change the journal has to see.
    if (!properties.isDictionary()) {
        properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({made}));
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(kDefaultName));
        config.replaceKey("/Order", QPDFObjectHandle::newArray({made}));
        config.replaceKey("/ON", QPDFObjectHandle::newArray({made}));
        properties.replaceKey("/D", config);
        m_journal.replaceKey(root, "/OCProperties", properties);
        return made;
    }
    // Builds a longer array instead of pushing into the existing one, so the change is a key
    // replacement the journal sees. Anything that is not an array counts as empty: a missing /ON
    // becomes an array of just the new group.
    auto appended = [&](QPDFObjectHandle array) {
        std::vector<QPDFObjectHandle> items =
            array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>();
        items.push_back(made);
        return QPDFObjectHandle::newArray(items);
    };
    m_journal.replaceKey(properties, "/OCGs", appended(properties.getKey("/OCGs")));
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary()) {
        config = QPDFObjectHandle::newDictionary();
        m_journal.replaceKey(properties, "/D", config);
    }
    // Shown whatever the default configuration's base state, and listed in the panel.
    m_journal.replaceKey(config, "/ON", appended(config.getKey("/ON")));
    // A configuration without /Order stays without one; an array made here would list this group
    // alone.
    if (config.getKey("/Order").isArray())
        m_journal.replaceKey(config, "/Order", appended(config.getKey("/Order")));
    nameConfigurations(properties);
    return made;
}

void BackgroundGroups::nameConfigurations(QPDFObjectHandle properties)
{
    auto tidy = [&](QPDFObjectHandle config, const std::string &name) {
        if (!config.isDictionary())
            return;
        // A name the document already gives is kept.
        if (!config.getKey("/Name").isString())
            m_journal.replaceKey(config, "/Name", QPDFObjectHandle::newUnicodeString(name));
        // Usage applied automatically (printing, zooming) would let a reader show what the
        // configuration's states do not say: PDF/A readers may not honour it.
        if (config.hasKey("/AS"))
            m_journal.removeKey(config, "/AS");
    };
    tidy(properties.getKey("/D"), kDefaultName);
    QPDFObjectHandle configs = properties.getKey("/Configs");
    if (configs.isArray()) {
        int n = 0;
        // The number is the position in /Configs, counted over named entries too: if only the
        // second one lacks a name, it becomes "Configuration 2".
        for (auto &config : configs.aitems())
            tidy(config, "Configuration " + std::to_string(++n));
    }
}

QPDFObjectHandle BackgroundGroups::makeMembership()
{
    // The group goes in an array, under the default policy. MuPDF reads a single group
    // (not in an array) under /AllOn inverted, and hides the form while the group is on;
    // files written that way are still found and removed (groupsOf reads both forms).
    QPDFObjectHandle membership = m_journal.makeIndirect(QPDFObjectHandle::parse("<< /Type /OCMD /P /AnyOn >>"));
    // The membership is new and nothing refers to it yet, so this key is set without the journal.
    membership.replaceKey("/OCGs", QPDFObjectHandle::newArray({group()}));
    return membership;
}

// Changes only the catalog's lists; the /OC entries of forms that refer to a dropped group are not
// touched here.
void BackgroundGroups::drop(const std::vector<QPDFObjGen> &list)
{
    const std::set<QPDFObjGen> dropped(list.begin(), list.end());
    if (dropped.empty())
        return;
    QPDFObjectHandle root = m_pdf.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (!properties.isDictionary() || !properties.getKey("/OCGs").isArray())
        return;
    bool changed = false;
    QPDFObjectHandle ocgs = withoutItems(properties.getKey("/OCGs"), dropped, &changed);
    // None of the ids was listed, so nothing is written.
    if (!changed)
        return;
    if (ocgs.getArrayNItems() == 0) {
        // Nothing optional is left: the document goes back to having no optional content.
        m_journal.removeKey(root, "/OCProperties");
        return;
    }
    m_journal.replaceKey(properties, "/OCGs", ocgs);
    nameConfigurations(properties);
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary())
        return;
    // Only lists that really lose an item are replaced, each with its own flag, so the journal
    // gets no empty changes.
    for (const char *key : {"/ON", "/OFF", "/Order", "/Locked"}) {
        QPDFObjectHandle keyList = config.getKey(key);
        bool listChanged = false;
        if (keyList.isArray()) {
            QPDFObjectHandle kept = withoutItems(keyList, dropped, &listChanged);
            if (listChanged)
                m_journal.replaceKey(config, key, kept);
        }
    }
}
