// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/transparencyscan.h"

#include <set>
#include <vector>

namespace {

bool below1(QPDFObjectHandle value)
{
    // A missing key or a value that is no number gives false, so an absent opacity counts as
    // opaque.
    double number = 1;
    return value.getValueAsNumber(number) && number < 1;
}

bool blends(QPDFObjectHandle mode)
{
    // Of an array of modes only the first one decides.
    if (mode.isArray() && mode.getArrayNItems() > 0)
        mode = mode.getArrayItem(0);
    return mode.isName() && mode.getName() != "/Normal" && mode.getName() != "/Compatible";
}

// Tests the keys whatever the dictionary is for, so one check serves graphics states, forms, pages
// and images alike; an image's /SMask counts as well.
bool transparent(QPDFObjectHandle dict)
{
    if (below1(dict.getKey("/ca")) || below1(dict.getKey("/CA")) || blends(dict.getKey("/BM")))
        return true;
    if (dict.hasKey("/SMask") && !dict.getKey("/SMask").isNameAndEquals("/None"))
        return true;
    QPDFObjectHandle group = dict.getKey("/Group");
    return group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency");
}

} // namespace

// Uses a list of its own instead of recursion, so deep nesting cannot exhaust the call stack.
// Stops at the first dictionary that shows transparency.
bool TransparencyScan::holdsTransparency(QPDFObjectHandle object)
{
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> todo{object};
    int visited = 0;
    while (!todo.empty()) {
        QPDFObjectHandle item = todo.back();
        todo.pop_back();
        // Each indirect object is looked at once, which ends cycles. Direct objects have no number
        // of their own and are not recorded.
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second)
            continue;
        if (++visited > kMaxObjects)
            return true;
        // From here on a stream is treated as its dictionary.
        if (item.isStream())
            item = item.getDict();
        if (item.isDictionary()) {
            if (transparent(item))
                return true;
            for (auto &[key, value] : item.ditems()) {
                // A page's way back to its tree would reach every other page.
                if (key != "/Parent" && key != "/P" && (value.isDictionary() || value.isArray() || value.isStream()))
                    todo.push_back(value);
            }
        } else if (item.isArray()) {
            // Plain values are not queued, so a long array of numbers does not use up the object
            // limit.
            for (auto &value : item.aitems()) {
                if (value.isDictionary() || value.isArray() || value.isStream())
                    todo.push_back(value);
            }
        }
    }
    return false;
}
