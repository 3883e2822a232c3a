#include "pdfcore/pdfundohistory.h"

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
        m_undo.back().append(std::move(change));
        return;
    }
    m_undo.push_back(std::move(change));
    m_joinLast = true;
}

bool PdfUndoHistory::undo()
{
    return step(m_undo, m_redo, &PdfEditJournal::undo);
}

bool PdfUndoHistory::redo()
{
    return step(m_redo, m_undo, &PdfEditJournal::redo);
}

bool PdfUndoHistory::step(std::vector<PdfEditJournal> &from, std::vector<PdfEditJournal> &to,
                          void (PdfEditJournal::*apply)())
{
    if (from.empty())
        return false;
    (from.back().*apply)();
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
    for (PdfEditJournal &step : m_redo)
        step.discard();
    m_redo.clear();
    if (m_savedAt > position())
        m_savedAt = -1;
}

size_t PdfUndoHistory::heldBytes() const
{
    size_t bytes = 0;
    for (const PdfEditJournal &step : m_undo)
        bytes += step.heldBytes();
    for (const PdfEditJournal &step : m_redo)
        bytes += step.heldBytes();
    return bytes;
}
