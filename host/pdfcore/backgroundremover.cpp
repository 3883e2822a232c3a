// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundremover.h"

#include "pdfcore/backgroundartifactscanner.h"
#include "pdfcore/backgroundforms.h"
#include "pdfcore/backgroundgroups.h"
#include "pdfcore/backgroundpagescan.h"
#include "pdfcore/backgroundprogress.h"
#include "pdfcore/pdfeditjournal.h"
#include "pdfcore/pdfstreamreader.h"

#include <map>
#include <set>

namespace {

const char kOurPrefix[] = "/PdfBg";

bool isOurName(const std::string &name)
{
    // Searching backwards from position 0 can match only at the very start, so this is a plain
    // prefix test.
    return name.rfind(kOurPrefix, 0) == 0;
}

bool isBlank(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\0')
            return false;
    }
    return true;
}

} // namespace

// The key names the innermost indirect object that holds the entries: the category dictionary
// itself, else the resources around it. The category comes first because pages with separate
// resources may still share it. When both are direct, the page index keeps the key apart from
// those of other pages.
std::string BackgroundRemover::subdictKey(QPDFObjectHandle page, int index, const char *category)
{
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle dict = resources.getKey(category);
    if (dict.isIndirect())
        return "o" + dict.getObjGen().unparse(' ');
    if (resources.isIndirect())
        return "r" + resources.getObjGen().unparse(' ');
    return "p" + std::to_string(index);
}

BackgroundOutcome BackgroundRemover::remove(const std::vector<int> &selected, std::vector<int32_t> *changed)
{
    const std::vector<QPDFObjectHandle> &pages = m_pdf.getAllPages();
    // Only the counts are compared, so the selection must not list a page twice. Its indices must
    // also be valid, as they are used on pages unchecked.
    const bool allPages = selected.size() == pages.size();
    // With only some pages, a resource dictionary shared with a page left out may still
    // be painted from there: its entries stay.
    std::set<std::string> sharedOutside;
    if (!allPages) {
        std::set<int> chosen(selected.begin(), selected.end());
        for (int i = 0; i < int(pages.size()); ++i) {
            if (chosen.count(i))
                continue;
            for (const char *category : {"/XObject", "/ExtGState"})
                sharedOutside.insert(subdictKey(pages[size_t(i)], i, category));
        }
    }
    std::map<std::string, int> keyUsers; // how many pages use each resource dictionary
    for (int i = 0; i < int(pages.size()); ++i)
        ++keyUsers[subdictKey(pages[size_t(i)], i, "/ExtGState")];

    std::vector<QPDFObjGen> groups;
    for (size_t n = 0; n < selected.size(); ++n) {
        // Pages handled before the stop have already been edited through the journal and are
        // listed in *changed; nothing is rolled back here.
        if (m_progress.cancelled())
            return BackgroundOutcome::Cancelled;
        const int index = selected[n];
        QPDFObjectHandle page = pages[size_t(index)];
        std::vector<QPDFObjectHandle> kept;
        std::set<std::string> xobjects, states;
        bool found = false;
        for (const QPDFObjectHandle &stream : m_scan.candidateStreams(page)) {
            // A reference, not a copy: the replacement stored in it below has to be found again
            // when a later page uses the same stream.
            BackgroundPageScan::StreamScan &s = m_scan.scan(stream);
            if (!s.scan.found) {
                kept.push_back(stream);
                continue;
            }
            // Cut from its start alone, the rest of the page's content would be lost.
            if (s.startOnly)
                throw BackgroundPageScan::ContentTooLarge();
            found = true;
            xobjects.insert(s.scan.xobjects.begin(), s.scan.xobjects.end());
            states.insert(s.scan.graphicsStates.begin(), s.scan.graphicsStates.end());
            // A stream that held nothing but the background is dropped instead of being replaced
            // by an empty one.
            if (isBlank(s.scan.remaining))
                continue;
            if (!s.hasReplacement) {
                // Pages that shared the stream go on sharing its replacement.
                s.replacement = m_journal.newStream(s.scan.remaining.toStdString());
                s.hasReplacement = true;
            }
            kept.push_back(s.replacement);
        }
        // Reported before the test below, so that pages without a background move the progress
        // too.
        m_progress.report(n + 1, selected.size());
        if (!found)
            continue;
        // kept still has the streams in painting order, untouched ones included, so the page's own
        // content is painted as before.
        if (kept.empty())
            m_journal.removeKey(page, "/Contents");
        else if (kept.size() == 1)
            m_journal.replaceKey(page, "/Contents", kept.front());
        else
            m_journal.replaceKey(page, "/Contents", QPDFObjectHandle::newArray(kept));
        changed->push_back(index);

        QPDFObjectHandle resources = page.getKey("/Resources");
        QPDFObjectHandle xdict = resources.getKey("/XObject");
        if (xdict.isDictionary() && !sharedOutside.count(subdictKey(page, index, "/XObject"))) {
            // The names come from inside the removed sequences, but such a sequence may paint an
            // object the page needs elsewhere. Only names with our prefix, or forms recognised as
            // backgrounds, are taken out.
            for (const std::string &name : xobjects) {
                QPDFObjectHandle x = xdict.getKey(name);
                if (isOurName(name) || BackgroundForms::isBackgroundForm(x)) {
                    BackgroundGroups::collect(x, &groups);
                    m_journal.removeKey(xdict, name);
                }
            }
            if (xdict.getKeys().empty())
                m_journal.removeKey(resources, "/XObject");
        }
        QPDFObjectHandle gdict = resources.getKey("/ExtGState");
        const std::string gkey = subdictKey(page, index, "/ExtGState");
        if (gdict.isDictionary() && !sharedOutside.count(gkey)) {
            for (const std::string &name : states) {
                bool unused = isOurName(name);
                // With a single user of the dictionary, the streams in kept are all the page
                // content that can name the state. They already hold the replacements, so a
                // mention in the removed sequence no longer counts. With more users, another
                // tool's state stays.
                if (!unused && keyUsers[gkey] == 1) {
                    // Another tool's state may also serve the page's own content.
                    unused = true;
                    for (QPDFObjectHandle &stream : kept) {
                        if (BackgroundArtifactScanner::mentionsName(PdfStreamReader::bytes(stream), name))
                            unused = false;
                    }
                }
                if (unused)
                    m_journal.removeKey(gdict, name);
            }
            if (gdict.getKeys().empty())
                m_journal.removeKey(resources, "/ExtGState");
        }
    }
    if (changed->empty())
        return BackgroundOutcome::Nothing;
    // A page left out may still have a background in one of these groups, so they are dropped only
    // when every page was chosen.
    if (allPages)
        m_groups.drop(groups);
    return BackgroundOutcome::Done;
}
