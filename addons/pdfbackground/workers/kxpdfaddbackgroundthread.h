// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfsinkthread.h"

#include "record/pageindexlist.h"

struct BackgroundParams;

// Adds a background to the active document.
class KxPdfAddBackGroundThread : public KxPdfSinkThread
{
    Q_OBJECT
public:
    KxPdfAddBackGroundThread(BackgroundParams *record, const PageIndexList &pages, QObject *parent);

protected:
    void run() override;

private:
    BackgroundParams *m_record; // borrowed: the owner leaves it alone until finished()
    PageIndexList m_pages;
};
