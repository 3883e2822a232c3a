// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundapply.h"

#include "workers/kxpdfaddbackgroundthread.h"
#include "workers/kxpdfupdatebackgroundthread.h"
#include "workers/kxpdfworkerstart.h"

#include <QCoreApplication>

namespace {

// The dialog's texts, in the dialog's context.
QString dialogText(const char *source)
{
    return QCoreApplication::translate("KxPdfBackGroundDlg", source);
}

} // namespace

// The dialog becomes the parent, and start() passes parent() on to the worker, which makes the
// worker a sibling of this object and not its child.
KxPdfBackGroundApply::KxPdfBackGroundApply(KxPdfBackGroundMode mode, IKPdfCancelExec *cancel, QObject *dialog)
    : QObject(dialog), m_mode(mode), m_cancel(cancel)
{
}

bool KxPdfBackGroundApply::prepareWindow(IPdfCoreService *service)
{
    return m_window.make(service, m_cancel);
}

QString KxPdfBackGroundApply::runningText() const
{
    // dialogText() receives its text as a variable, which the translation tools cannot collect;
    // the macro marks each literal for them in the dialog's context.
    return m_mode == UpdateMode ? dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "UpdatingBackGround..."))
                                : dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "AddingBackGround..."));
}

template <class Worker>
KxPdfSinkThread *KxPdfBackGroundApply::startWorker(Worker *worker)
{
    // The status is copied before finished() is emitted, because listeners read status() and the
    // worker deletes itself after its run.
    return startKxPdfWorker(worker, this, &KxPdfBackGroundApply::progress, [this, worker] {
        m_status = worker->status();
        emit finished();
    });
}

void KxPdfBackGroundApply::start(BackgroundParams *record, const PageIndexList &pages)
{
    const bool update = m_mode == UpdateMode;
    if (ComPtr<IKDialogWindow> setup = m_window.setupInterface()) {
        setup->setRange(0, 100);
        setup->setValue(0, 0);
        setup->setOption(true);
        setup->setTitle(update ? dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "UpdateBackGround"))
                               : dialogText(QT_TRANSLATE_NOOP("KxPdfBackGroundDlg", "AddBackGround")));
        setup->setText(runningText());
    }
    // Clears the result of an earlier run, so a past failure is not taken for this one's.
    m_status = S_OK;
    if (update)
        m_worker = startWorker(new KxPdfUpdateBackGroundThread(record, pages, parent()));
    else
        m_worker = startWorker(new KxPdfAddBackGroundThread(record, pages, parent()));
    // Needs the window made by prepareWindow(), which must have returned true before start() is
    // called.
    m_window.window()->showWindow();
}

void KxPdfBackGroundApply::requestCancel()
{
    // The pointer turns null once the worker has deleted itself, so a late cancel does nothing.
    if (m_worker)
        m_worker->requestCancel();
}

void KxPdfBackGroundApply::waitForWorker()
{
    if (m_worker)
        m_worker->waitForRun();
}

HRESULT KxPdfBackGroundApply::status() const
{
    return m_status;
}

void KxPdfBackGroundApply::showProgress(int value)
{
    m_window.report(runningText(), value);
}

void KxPdfBackGroundApply::closeWindow()
{
    if (!m_window.isVisible())
        return;
    // An update's reports are halved, so a core at 100 leaves the bar at 50; this fills it before
    // closing. After any status other than S_OK the bar stays where it was.
    if (m_mode == UpdateMode && m_status == S_OK)
        showProgress(100);
    m_window.closeIfVisible();
}
