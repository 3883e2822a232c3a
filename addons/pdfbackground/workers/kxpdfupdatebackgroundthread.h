// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfsinkthread.h"

#include "record/pageindexlist.h"

struct BackgroundParams;

// Replaces the active document's background. The core's progress fills the first half
// of the bar; the owner shows the end of a successful update as 100 %.
class KxPdfUpdateBackGroundThread : public KxPdfSinkThread
{
    Q_OBJECT
public:
    KxPdfUpdateBackGroundThread(BackgroundParams *record, const PageIndexList &pages, QObject *parent);

    void reportProgress(int value) override;

protected:
    void run() override;

private:
    BackgroundParams *m_record; // borrowed
    PageIndexList m_pages;
    std::atomic<int32_t> m_progressBase{0};
};
