// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfundohistory.h"

#include "pdfcore/pdfunusedobjects.h"

#include <algorithm>
#include <utility>

void PdfUndoHistory::startStep()
{
    dropWayForward();
    m_joinLast = false;
}

void PdfUndoHistory::record(PdfEditJournal &&change)
{
    dropWayForward();
    if (m_joinLast && !m_undo.empty()) {
        // The state the file holds lies inside the joined step now: no undo reaches it.
        if (m_savedAt == position())
            m_savedAt = -1;
        Step &last = m_undo.back();
        last.change.append(std::move(change));
        last.bytes = last.change.heldBytes();
    } else {
        const size_t bytes = change.heldBytes();
        m_undo.push_back({std::move(change), bytes});
        m_joinLast = true;
    }
    keepWithinLimit();
}

bool PdfUndoHistory::undo()
{
    return step(m_undo, m_redo, &PdfEditJournal::undo);
}

bool PdfUndoHistory::redo()
{
    return step(m_redo, m_undo, &PdfEditJournal::redo);
}

void PdfUndoHistory::setLimit(size_t maxBytes, int minSteps)
{
    m_maxBytes = maxBytes;
    m_minSteps = std::max(1, minSteps);
}

bool PdfUndoHistory::step(std::vector<Step> &from, std::vector<Step> &to, void (PdfEditJournal::*apply)())
{
    if (from.empty())
        return false;
    (from.back().change.*apply)();
    to.push_back(std::move(from.back()));
    from.pop_back();
    m_joinLast = false;
    return true;
}

void PdfUndoHistory::dropWayForward()
{
    if (m_redo.empty())
        return;
    // Undone, what these steps made is used by nothing and never will be again.
    for (Step &step : m_redo)
        step.change.discard();
    m_redo.clear();
    if (m_savedAt > position())
        m_savedAt = -1;
}

void PdfUndoHistory::keepWithinLimit()
{
    size_t total = 0;
    for (const Step &step : m_undo)
        total += step.bytes;
    if (total <= m_maxBytes || int(m_undo.size()) <= m_minSteps)
        return;
    // Down to three quarters of the bound, so that the walk over the document that
    // finds what is unused runs once in a while, not after every change.
    const size_t target = m_maxBytes / 4 * 3;
    size_t drop = 0;
    while (int(m_undo.size() - drop) > m_minSteps && total > target)
        total -= m_undo[drop++].bytes;

    PdfUnusedObjects unused(m_undo.front().change.pdf());
    for (size_t i = 0; i < drop; ++i)
        m_undo[i].change.letGo(unused);
    m_undo.erase(m_undo.begin(), m_undo.begin() + long(drop));
    for (const std::vector<Step> *steps : {&m_undo, &m_redo}) {
        for (const Step &step : *steps)
            step.change.keepUsed(unused);
    }
    unused.release();
    // The file's state lay before the steps that went: no undo reaches it now.
    m_savedAt = m_savedAt >= int(drop) ? m_savedAt - int(drop) : -1;
}

size_t PdfUndoHistory::heldBytes() const
{
    size_t bytes = 0;
    for (const Step &step : m_undo)
        bytes += step.change.heldBytes();
    for (const Step &step : m_redo)
        bytes += step.change.heldBytes();
    return bytes;
}
