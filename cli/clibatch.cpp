// SPDX-License-Identifier: GPL-3.0-or-later
#include "clibatch.h"

#include "cliexitcode.h"
#include "clilikesource.h"
#include "climessage.h"
#include "clioptions.h"
#include "cliorderedrun.h"
#include "clipicture.h"
#include "clistopsignals.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

// Runs one command over a list of inputs and folds the outcomes into a single exit status. run()
// opens the report, has prepare() load what the files share, and lets runJobs() feed the inputs to
// CliFileJob objects, which borrow the options, the picture, the source and the stop state. Each
// result comes back in input order to a callback that prints it, adds it to the report and raises
// the worst status. The report is completed after the last result, and only then does a stop
// signal end the process. A failure in prepare() skips the jobs and goes through failAll().
CliBatch::CliBatch(const CliOptions &options, bool terminal)
    : m_options(options), m_several(options.inputs.size() > 1), m_terminal(terminal),
      m_counter(terminal && !options.quiet && m_several)
{
}

int CliBatch::jobCount() const
{
    // Zero or less means as many jobs as Qt counts cores. The clamp avoids idle workers: 8 jobs
    // wanted for 3 inputs give 3. Its upper bound must not fall below 1, so the list of inputs may
    // not be empty.
    const int wanted = m_options.jobs > 0 ? m_options.jobs : QThread::idealThreadCount();
    return std::clamp(wanted, 1, int(m_options.inputs.size()));
}

int CliBatch::run()
{
    // Reproducible output: dates from SOURCE_DATE_EPOCH (the start of 1970 unless set),
    // and an /ID from the content. Set before any document exists.
    if (m_options.deterministic && qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        qputenv("SOURCE_DATE_EPOCH", "0");
    QString error;
    // Opened before any other work, so a report path that cannot be used ends the run before an
    // input is touched. There is no report to fill yet, hence a plain return and not failAll().
    if (!m_options.reportPath.isEmpty() && !m_report.open(m_options.reportPath, &error)) {
        printMessage(error);
        return CliExitBadInput;
    }
    // Both must live until runJobs() is over, as the jobs keep plain pointers to them.
    CliPicture picture;
    CliLikeSource like;
    int code = CliExitDone;
    if (!prepare(&picture, &like, &code, &error))
        return failAll(code, error);
    if (m_options.verbose && m_options.image && jobCount() > 1)
        printMessage(QStringLiteral("%1 jobs share one copy of the picture \"%2\", made once (memory for one picture, "
                                    "not one a job)")
                         .arg(jobCount())
                         .arg(picture.path()));

    int worst = CliExitDone;
    int done = 0;
    int written = 0;
    const int total = int(m_options.inputs.size());
    m_counter.showCount(0, total);
    // Held from here on, in every worker too.
    CliStopSignals stop;
    // A null pointer tells the jobs that the option was not given. The callback changes the counts
    // and m_report without a lock because it runs on this thread, not on the workers.
    runJobs(m_options.image ? &picture : nullptr, m_options.likePath.isEmpty() ? nullptr : &like, &stop,
            [&](const CliFileResult &result) {
                print(result);
                if (!m_options.reportPath.isEmpty())
                    m_report.add(result);
                worst = std::max(worst, result.exitCode);
                written += result.output.isEmpty() ? 0 : 1;
                m_counter.showCount(++done, total);
            });
    m_counter.finish();
    const int status = finishReport(worst);
    if (stop.stopRequested()) {
        printMessage(QStringLiteral("stopped by %1: %2 of %3 file(s) written%4")
                         .arg(CliStopSignals::nameOf(stop.signal()))
                         .arg(written)
                         .arg(total)
                         .arg(m_options.reportPath.isEmpty()
                                  ? QString()
                                  : QStringLiteral(", the report \"%1\" names them").arg(m_options.reportPath)));
        // Comes after the report and the last message, which would be lost if the process ended
        // sooner.
        stop.endBySignal();
    }
    return status;
}

bool CliBatch::prepare(CliPicture *picture, CliLikeSource *like, int *code, QString *error) const
{
    *code = CliExitBadInput;
    // Only like->load() is handed `code` and can replace the default set above. The folder comes
    // last, so that a picture or source that cannot be loaded leaves no new folder behind;
    // mkpath() also succeeds when the folder is already there.
    if (m_options.image && !picture->load(*m_options.image, error))
        return false;
    if (!m_options.likePath.isEmpty() && !like->load(m_options.likePath, m_options.password, error, code))
        return false;
    if (!m_options.outputDir.isEmpty() && !QDir().mkpath(m_options.outputDir)) {
        *error = QStringLiteral("cannot make the folder \"%1\"").arg(m_options.outputDir);
        return false;
    }
    return true;
}

void CliBatch::printFailure(const QString &prefix, const QString &message) const
{
    const QStringList lines = message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    printMessage(prefix + lines.first());
    if (m_options.verbose) {
        for (int i = 1; i < lines.size(); ++i)
            printMessage(prefix + QStringLiteral("detail: ") + lines.at(i));
    }
}

int CliBatch::failAll(int code, const QString &message)
{
    printFailure(QString(), message);
    if (!m_options.reportPath.isEmpty()) {
        // The report gets the full message once for each input, while the console shows it a
        // single time and without a file name.
        for (const QString &input : m_options.inputs) {
            CliFileResult result;
            result.input = input;
            result.exitCode = code;
            result.message = message;
            m_report.add(result);
        }
    }
    return finishReport(code);
}

int CliBatch::finishReport(int worst)
{
    QString error;
    if (!m_options.reportPath.isEmpty() && !m_report.finish(&error)) {
        printMessage(error);
        // max() keeps a worse status: a run stopped by SIGINT stays at 130 (128 + 2), while 0 or 1
        // rises to 3.
        return std::max(worst, int(CliExitBadInput));
    }
    return worst;
}

template <class Done>
void CliBatch::runJobs(const CliPicture *picture, const CliLikeSource *like, CliStopSignals *stop, Done done)
{
    const QStringList &inputs = m_options.inputs;
    // A single file shows its own steps; with several, m_counter has the terminal and the jobs
    // stay silent.
    const bool showJobProgress = !m_several && m_terminal && !m_options.quiet;
    const int jobs = jobCount();
    if (jobs == 1) {
        // One job object serves all inputs in turn here, so CliFileJob::run() has to reset what it
        // keeps about a file.
        CliFileJob job(m_options, picture, like, m_several, showJobProgress, stop);
        for (const QString &input : inputs)
            done(job.run(input));
        return;
    }
    // Workers take the next input as they come free; a result waits only until every
    // earlier one has been printed, so the output is that of a run one at a time. Behind a
    // slow file at most two results a job wait finished (the workers then wait too), so
    // what is held grows with the jobs, not with the files.
    CliOrderedRun<CliFileResult> ordered(jobs, 2 * jobs);
    ordered.run(
        int(inputs.size()),
        [&] {
            // The outer lambda makes a job and the inner one owns it. The unique_ptr makes the
            // inner lambda move-only, so a std::function could not hold it.
            return [&, job = std::make_unique<CliFileJob>(m_options, picture, like, m_several, false, stop)](
                       int index) { return job->run(inputs[index]); };
        },
        done);
}

void CliBatch::print(const CliFileResult &result)
{
    // Ends the counter's display before other text is printed; the callback in run() shows the
    // count again afterwards.
    m_counter.finish();
    if (result.notStarted)
        return; // the report names it; the last line counts them
    const QString prefix = m_several ? result.input + QStringLiteral(": ") : QString();
    // `quiet` drops warnings only, a failure is still printed. Below, an empty message and not the
    // exit code selects the "done" line.
    if (!m_options.quiet) {
        for (const QString &warning : result.warnings)
            printMessage(prefix + QStringLiteral("warning: ") + warning);
    }
    if (!result.message.isEmpty())
        printFailure(prefix, result.message);
    else if (m_options.verbose)
        printMessage(
            prefix
            + QStringLiteral("done in %1 s%2")
                  .arg(result.seconds, 0, 'f', 3)
                  .arg(result.output.isEmpty() ? QString() : QStringLiteral(", written to \"%1\"").arg(result.output)));
    if (!result.shown.isEmpty()) {
        std::fwrite(result.shown.constData(), 1, size_t(result.shown.size()), stdout);
        std::fflush(stdout);
    }
}

// The batch library's entry (CliBatchLibrary).
extern "C" Q_DECL_EXPORT int pdfbackgroundRunBatch(const CliOptions &options, bool terminal)
{
    return CliBatch(options, terminal).run();
}
