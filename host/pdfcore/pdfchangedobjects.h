// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDF.hh>

#include <set>
#include <vector>

class PdfEditJournal;

// The indirect objects a document's changes touched since its file was read (or last
// had an update appended), for an incremental save: every object an edit journal made,
// and every object holding a dictionary whose keys it changed. A journal names the
// dictionaries themselves, direct ones too (a page's own /Resources); those count for the
// indirect object they sit in. Objects made by any other means have ids the file never
// had, and are found by their ids.
class PdfChangedObjects
{
public:
    // `pdf` is borrowed. Objects from `firstNewId` on were not in the file.
    PdfChangedObjects(QPDF &pdf, int firstNewId);
    // The first id qpdf gives a new object of a document just read: one past its file's
    // cross-reference entries. (qpdf's own count reads every object of the file first.)
    static int firstNewIdOf(QPDF &pdf);

    // Adds what `journal` touches, done or undone: call it while its dictionaries are in
    // the document, after it is done and before each undo or redo.
    void add(const PdfEditJournal &journal);
    // Everything to write: the objects added, and every object made since, unless it
    // was emptied again (a change rolled back or let go).
    std::set<QPDFObjGen> all() const;
    // The file now holds the document as it is; objects from `firstNewId` on are new again.
    void reset(int firstNewId);

private:
    // Finds the indirect objects whose direct parts include dictionaries of `direct`
    // (removing each found), searching `holders` and what they hold directly.
    void addHolders(const std::vector<QPDFObjectHandle> &holders, std::vector<QPDFObjectHandle> *direct);
    // Whether `holder` or one of its direct parts is a dictionary of the list being placed
    // that is not placed yet (marked by ListMarks); places each it holds.
    static bool holdsUnplaced(QPDFObjectHandle holder, std::vector<bool> &placed, size_t *left);
    // Whether `dict` is `holder` or one of its direct parts.
    static bool holds(QPDFObjectHandle holder, const QPDFObjectHandle &dict);

    QPDF &m_pdf; // borrowed
    int m_firstNewId;
    std::set<QPDFObjGen> m_touched;
};
