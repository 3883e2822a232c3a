// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundprogress.h"

// Maps finished steps into a part of the sink's progress and reads its stop flag; without a sink,
// nothing is reported or cancelled.
void BackgroundProgress::setRange(int from, int to)
{
    m_from = from;
    m_to = to;
}

bool BackgroundProgress::cancelled() const
{
    return m_sink && m_sink->cancelRequested.load(std::memory_order_relaxed);
}

void BackgroundProgress::report(size_t done, size_t total)
{
    if (!m_sink)
        return;
    const int span = m_to - m_from;
    // In a range of 50 to 100, 1 of 4 steps shows 62; a total of 0 shows 100.
    m_sink->setProgress(m_from + (total ? int(span * double(done) / double(total)) : span));
}
