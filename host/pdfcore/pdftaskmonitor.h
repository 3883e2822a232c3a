// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdftaskmonitor.h"

#include "base/kunknownimpl.h"

#include <atomic>
#include <memory>

// Answers whether the document it watches is busy saving. It shares the document's
// flag, so it stays valid even when a caller keeps it longer than the document.
class PdfTaskMonitor : public KUnknownImpl<IPdfTaskMonitor>
{
public:
    explicit PdfTaskMonitor(std::shared_ptr<const std::atomic<bool>> saving);
    int32_t isTaskRunning(int32_t kind) override;

private:
    std::shared_ptr<const std::atomic<bool>> m_saving;
};
