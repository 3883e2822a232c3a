// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hostaccess/khostprogresswindow.h"
#include "record/pageindexlist.h"
#include "workers/kxpdfbackgroundmode.h"
#include "workers/kxpdfsinkthread.h"

#include "base/kunknown.h"

#include <QObject>
#include <QPointer>

struct BackgroundParams;
struct IKPdfCancelExec;
struct IPdfCoreService;

// The settings dialog's add or update: its progress window and its worker.
// Owns: the progress window (made at the first apply and kept).
// Borrows: the record handed to start(), which its owner leaves alone until finished();
// the dialog's cancel handler. The worker is a Qt child of the dialog (this object's
// parent) and deletes itself after finished().
class KxPdfBackGroundApply : public QObject
{
    Q_OBJECT
public:
    // `mode`: the dialog's, 0 add and 1 update.
    KxPdfBackGroundApply(KxPdfBackGroundMode mode, IKPdfCancelExec *cancel, QObject *dialog);

    // Makes the progress window at the first apply; false when the host cannot, and then
    // nothing may start: nothing else would keep the user from a second operation.
    bool prepareWindow(IPdfCoreService *service);
    // Sets the window up, starts the worker on `record` and `pages`, shows the window.
    void start(BackgroundParams *record, const PageIndexList &pages);
    bool isRunning() const { return bool(m_worker); }
    void requestCancel();
    // Blocks until the worker has finished; nothing to wait for without one.
    void waitForWorker();
    // The core's answer to the latest add or update, read once finished() came.
    HRESULT status() const;

    // The running text and the bar, while the window is on screen.
    void showProgress(int value);
    // Closes the window; a successful update shows 100 % first (its worker reports the
    // core's progress halved).
    void closeWindow();

signals:
    void progress(int value);
    void finished();

private:
    QString runningText() const;
    // Starts the add or update worker, its progress and finished() to ours.
    template <class Worker>
    KxPdfSinkThread *startWorker(Worker *worker);

    KxPdfBackGroundMode m_mode;
    IKPdfCancelExec *m_cancel; // borrowed: the dialog
    KHostProgressWindow m_window;
    QPointer<KxPdfSinkThread> m_worker; // the latest
    HRESULT m_status = S_OK;
};
