// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfsinkthread.h"

struct BackgroundParams;

// Looks for the active document's background; the core fills the record when it finds one.
class KxPdfGetBackGroundThread : public KxPdfSinkThread
{
    Q_OBJECT
public:
    KxPdfGetBackGroundThread(BackgroundParams *record, QObject *parent);

signals:
    void hasBackGround(bool found);

protected:
    void run() override;

private:
    BackgroundParams *m_record; // borrowed; filled by the core
};
