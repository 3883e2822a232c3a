// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdfcore/pdfeditjournal.h"

#include <cstddef>
#include <vector>

// A document's changes, for undo and redo of any depth within a bound in memory. A step
// keeps only what its change touched (the keys it replaced, with their values before and
// after, and the objects it made: see PdfEditJournal), never a copy of the document.
// Once the steps hold more than the bound, the oldest go, and what only they held is
// given back to qpdf; the last few steps always stay, however much they hold.
class PdfUndoHistory
{
public:
    static constexpr size_t kDefaultMaxBytes = size_t(32) << 20;
    static constexpr int kDefaultMinSteps = 20;

    // The next change recorded starts a step of its own; until then changes join the
    // last step. Whatever was undone can no longer be redone.
    void startStep();
    // A change that is done. It ends the way forward, as a new step or part of the last.
    void record(PdfEditJournal &&change);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // False, changing nothing, when there is no step that way.
    bool undo();
    bool redo();
    // The change the next undo or redo applies; null when there is none. Borrowed.
    const PdfEditJournal *nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back().change; }
    const PdfEditJournal *nextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back().change; }

    // The bound: steps beyond the newest `minSteps` go, oldest first, while all steps
    // hold more than `maxBytes` (as heldBytes() counts: stored sizes, about a third of what
    // qpdf keeps in memory for them). Applies from the next change.
    void setLimit(size_t maxBytes, int minSteps);

    // The document now is what its file holds.
    void markSaved() { m_savedAt = position(); }
    // Whether undo or redo have brought the document back to what its file holds.
    bool isAtSaved() const { return m_savedAt == position(); }
    // What all steps hold beyond the document itself.
    size_t heldBytes() const;

private:
    struct Step
    {
        PdfEditJournal change;
        size_t bytes; // heldBytes() of the change when it was recorded
    };

    int position() const { return int(m_undo.size()); }
    void dropWayForward();
    // Applies the last step of `from` and moves it to `to`.
    bool step(std::vector<Step> &from, std::vector<Step> &to, void (PdfEditJournal::*apply)());
    // Lets the oldest steps go while the history is over its bound.
    void keepWithinLimit();

    std::vector<Step> m_undo; // oldest first
    std::vector<Step> m_redo; // the step undone last at the back
    int m_savedAt = 0;        // -1 once no step leads back to the file's state
    bool m_joinLast = false;
    size_t m_maxBytes = kDefaultMaxBytes;
    int m_minSteps = kDefaultMinSteps;
};
