// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

// The common base of the background workers: a thread whose run() makes one PDF core call.
class KxpdfBackGroundThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

    // Called by the progress sink on whatever thread the core reports from.
    virtual void reportProgress(int value);
};
