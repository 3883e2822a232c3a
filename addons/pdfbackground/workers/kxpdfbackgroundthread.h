// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThread>

#include <climits>
#include <mutex>

// The common base of the background workers: a thread whose run() makes one PDF core call.
class KxPdfBackGroundThread : public QThread
{
    Q_OBJECT
public:
    explicit KxPdfBackGroundThread(QObject *parent = nullptr);

    // Called by the progress sink on whatever thread the core reports from; emits
    // progress() with the value as the owner shows it (the core's percentage, unless a
    // worker says otherwise).
    virtual void reportProgress(int value);

    // QThread::wait(), and then what the run did is ordered before what the caller does
    // next through a lock ThreadSanitizer sees: QThread's own hand-over is a QMutex inside
    // Qt, invisible to it, so a finished run looked as if it raced with its owner.
    bool waitForRun(unsigned long milliseconds = ULONG_MAX);

signals:
    // How far the run is, 0 to 100, for the owner's progress window; queued to the owner.
    void progress(int value);

private:
    std::mutex m_runEnded; // taken on the worker's thread as each run ends
};
