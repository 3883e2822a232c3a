// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfsinkthread.h"

#include <vector>

struct BackgroundParams;

// Removes the background from every page of the active document; E_FAIL as its status
// when the core could not.
class KxPdfDeleteBackGroundThread : public KxPdfSinkThread
{
    Q_OBJECT
public:
    KxPdfDeleteBackGroundThread(BackgroundParams *record, QObject *parent);

protected:
    void run() override;

private:
    BackgroundParams *m_record; // borrowed; the delete sets its page fields
    std::vector<int32_t> m_pages;
};
