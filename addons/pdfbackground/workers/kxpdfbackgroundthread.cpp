// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundthread.h"

KxPdfBackGroundThread::KxPdfBackGroundThread(QObject *parent) : QThread(parent)
{
    // finished() is emitted on the worker's thread once run() has returned.
    connect(
        this, &QThread::finished, this, [this] { std::lock_guard ended(m_runEnded); }, Qt::DirectConnection);
}

void KxPdfBackGroundThread::reportProgress(int value)
{
    emit progress(value);
}

bool KxPdfBackGroundThread::waitForRun(unsigned long milliseconds)
{
    const bool ended = wait(milliseconds);
    std::lock_guard ordered(m_runEnded);
    return ended;
}
