// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfinteractioncontroller.h"

#include "base/kunknownimpl.h"

#include <atomic>

// The editor's tool and selection state as the background command sees it.
class PdfInteractionController : public KUnknownImpl<IPdfInteractionController>
{
public:
    PdfInteractionController() = default;
    void resetInteraction(int32_t flags) override;
    void endEditingState(IPdfDocument *document, bool keepSelection) override;

    // How often each was asked for; the editor's status line and tests read them.
    int resetCount() const { return m_resets.load(); }
    int endEditingCount() const { return m_endEditings.load(); }

private:
    std::atomic<int> m_resets{0};
    std::atomic<int> m_endEditings{0};
};
