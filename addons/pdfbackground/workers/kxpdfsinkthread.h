// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bgoperatrionprogress.h"
#include "kxpdfbackgroundthread.h"
#include "hostaccess/pdfcoreaccess.h"

#include <atomic>
#include <memory>

// What the find, add, update and delete workers share: the progress sink made at the
// start of each run, and the way a cancel from the GUI thread reaches it.
class KxPdfSinkThread : public KxPdfBackGroundThread
{
    Q_OBJECT
public:
    // The core's active document is handed to the worker here, on its owner's thread,
    // rather than looked up on the worker's own.
    explicit KxPdfSinkThread(QObject *parent);
    ~KxPdfSinkThread() override;

    // Asks the running core call to stop; nothing happens before the sink exists.
    void requestCancel();
    // The sink of the current run, or null before the first run; owned by the worker.
    BGOperatrionProgress *progressSink() const { return m_progress.load(); }
    // What the core answered to the run's call: read it after finished(). S_OK before a
    // run and when the run found no document to work on (its owner sees that itself).
    HRESULT status() const { return m_status.load(); }

protected:
    void setStatus(HRESULT status) { m_status.store(status); }

    // The common start: the document handed over at construction, and a fresh sink.
    // False (and nothing made) without a document.
    bool beginRun(IPdfDocument *&document);

private:
    // Written on the worker's thread while the GUI thread may look for it to cancel.
    std::atomic<BGOperatrionProgress *> m_progress{nullptr};
    std::atomic<HRESULT> m_status{S_OK};
    IPdfDocument *m_document; // borrowed: the core's active document when the worker was made
};
