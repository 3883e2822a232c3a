// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kxpdfbackgroundthread.h"

#include <QObject>
#include <QThread>

// Starts a background worker the way each of its owners does: the worker's progress()
// to the owner's `onProgress`, its finished() to each of `onFinished` in the order given
// (member functions of the owner or functors run in the owner's context), then to its own
// deleteLater(), and the thread at the owner's priority. Every signal arrives queued on the
// owner's thread. Connect any further signal of the worker before calling this.
template <class Worker, class Owner, class ProgressSlot, class... FinishedHandlers>
Worker *startKxPdfWorker(Worker *worker, Owner *owner, ProgressSlot onProgress, FinishedHandlers... onFinished)
{
    QObject::connect(worker, &KxPdfBackGroundThread::progress, owner, onProgress);
    (QObject::connect(worker, &QThread::finished, owner, onFinished), ...);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::InheritPriority);
    return worker;
}
