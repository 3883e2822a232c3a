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
    if (m_undo.empty())
        return false;
    m_undo.back().undo();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    m_joinLast = false;
    return true;
}

bool PdfUndoHistory::redo()
{
    if (m_redo.empty())
        return false;
    m_redo.back().redo();
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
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
