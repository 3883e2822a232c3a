// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cliprogressbar.h"
#include "record/backgroundrecordptr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CliInputLock;
class CliLikeSource;
class CliOptions;
class CliPicture;
class CliStopSignals;
class PdfDocument;
struct BackgroundParams;

// What became of one input.
struct CliFileResult
{
    QString input;
    QString output;    // the file written; empty when nothing was
    int exitCode = -1; // CliExitCode
    QString message;   // why it failed, one line; empty when it did not
    QStringList warnings;
    QByteArray shown; // show's JSON
    double seconds = 0;
    bool notStarted = false; // the run was stopped first; the batch says so once for all
};

// One command on one input: opens it with a document of its own, finds or builds the
// record, changes the document and saves it atomically. Prints nothing: the batch does.
// Jobs of one batch share only what they read (the options, the picture, the --like
// source), so any number may run at once.
class CliFileJob
{
public:
    // Borrows all; `picture`, `like` and `stop` may be null. `oneLine`: show prints one
    // line that names the input. Once `stop` is asked, a file under way is cancelled
    // unless it is being written, and the next ones are not started.
    CliFileJob(const CliOptions &options, const CliPicture *picture, const CliLikeSource *like, bool oneLine,
               bool showProgress, CliStopSignals *stop = nullptr);
    ~CliFileJob();
    CliFileResult run(const QString &input);

private:
    // The file a change is written to: refused when it is no regular file or is
    // write-protected; locked for the run when it is the input itself.
    int claimTarget(CliInputLock *lock);
    int openAndRun(const QString &input, const CliInputLock &lock);
    int runOn(PdfDocument *document);
    int change(PdfDocument *document, bool update);
    int remove(PdfDocument *document);
    int show(PdfDocument *document);
    // The 0-based pages the operation applies to; empty: the record's page flags say.
    // Else the failure, already recorded: a --pages list past the end (usage), or custom
    // pages of which this file has none (nothing to do).
    int pagesFor(const BackgroundParams &record, int pageCount, std::vector<int32_t> *pages);
    int attachPicture(PdfDocument *document, BackgroundRecordPtr &record);
    // Whether the record is to show a PDF page given now (--pdf, --pdf-page, --pdf-pages).
    bool wantsPdf() const;
    // Gives `record` the PDF page: the file and page given, else the ones it shows now.
    int attachPdf(PdfDocument *document, BackgroundParams *record);
    // Writes the document to its target, unless another program changed the input while
    // it was worked on and writing would lose their version or mix two of them.
    int save(PdfDocument *document);
    int fail(int code, const QString &message);
    // The run was asked to stop before this file was written: it is left as it was.
    int stopped(bool started);
    bool stopRequested() const;
    QString noPages() const;
    QString changedWhileWorkedOn() const;
    // The one-line reason a change failed, the library's text on a line below it.
    QString changeFailure(PdfDocument *document) const;

    const CliOptions &m_options;
    const CliPicture *m_picture;
    const CliLikeSource *m_like;
    bool m_oneLine;
    CliStopSignals *m_stop;
    CliProgressBar m_progress; // watched by m_stop
    CliFileResult m_result;
    bool m_readInMemory = false; // else qpdf reads the input as it needs it, to the end
    bool m_writesBack = false;   // the target is the input's own file
};
