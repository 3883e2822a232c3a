// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdftaskmonitor.h"

PdfTaskMonitor::PdfTaskMonitor(std::shared_ptr<const std::atomic<bool>> saving) : m_saving(std::move(saving)) {}

int32_t PdfTaskMonitor::isTaskRunning(int32_t kind)
{
    // Saving is the only long task the document itself runs; every kind asks about it.
    (void)kind;
    return m_saving->load() ? 1 : 0;
}
