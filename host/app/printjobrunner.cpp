// SPDX-License-Identifier: GPL-3.0-or-later
#include "printjobrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintJobRunner", text);
}

} // namespace

// The worker thread prints while this thread runs a nested event loop for the progress window. The
// two share the atomics `done` and `stop` during the job; `printed`, `error` and `stopped` are
// plain variables, read only after wait() has returned.
bool PrintJobRunner::run(const DocumentPrinter &printer, const DocumentPrinter::Job &job, QWidget *parent,
                         QString *errorMessage, bool *cancelled)
{
    const int total = int(job.pages.size());
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    bool printed = false;
    QString error;
    bool stopped = false;
    // The job reads only `job` and the document's snapshot; the loop below waits for it.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        printed = printer.run(
            job,
            [&](int pages, int) {
                done = pages;
                return !stop;
            },
            &error, &stopped);
    }));

    QProgressDialog progress(tr("Printing..."), tr("Stop"), 0, total, parent);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&stop] { stop = true; });
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        // The bar is held one short of the end: with 10 pages it stays at 9 until the thread
        // finishes, even when `done` is already 10.
        if (!progress.wasCanceled())
            progress.setValue(std::min(done.load(), total - 1));
    });
    QEventLoop loop;
    // Connected before start() so that a very short job is not missed: the signal comes from the
    // worker, so quit() is queued to this thread and runs once exec() does.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    progress.setValue(0);
    poll.start();
    thread->start();
    loop.exec();
    // finished is emitted just before the thread really ends, and a QThread must not be destroyed
    // while it runs.
    thread->wait();
    poll.stop();
    progress.reset();
    *errorMessage = error;
    *cancelled = stopped;
    return printed;
}
