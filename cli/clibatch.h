// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clifilejob.h"
#include "cliprogressbar.h"
#include "clireport.h"

#include <QString>

#include <vector>

class CliLikeSource;
class CliOptions;
class CliPicture;
class CliStopSignals;

// Runs the command over every input, several at a time, each file with its own job and
// document. Prints what each file came to in the order of the inputs, counts the files
// on a terminal, writes the report and gives the worst exit status of all the files.
// Stopped by a signal, it finishes the files being written, writes the report and ends
// by that signal (CliStopSignals).
class CliBatch
{
public:
    CliBatch(const CliOptions &options, bool terminal); // borrows options
    int run();

private:
    int jobCount() const;
    // What every file shares, made ready once before the first one is touched: the
    // picture, the --like source, the output folder. False with the exit code and why.
    bool prepare(CliPicture *picture, CliLikeSource *like, int *code, QString *error) const;
    // Runs every input; `done` is called on this thread for each result, in input order.
    template <class Done>
    void runJobs(const CliPicture *picture, const CliLikeSource *like, CliStopSignals *stop, Done done);
    void print(const CliFileResult &result);
    // A failure's first line, ours; the lines below it (the library's own text) only
    // with --verbose.
    void printFailure(const QString &prefix, const QString &message) const;
    // A failure before any file: every input takes it, in the report too.
    int failAll(int code, const QString &message);
    // Puts the report in place; `worst` or, when it cannot be written, CliExitBadInput.
    int finishReport(int worst);

    const CliOptions &m_options;
    bool m_several;
    bool m_terminal;
    CliProgressBar m_counter;
    CliReport m_report; // open only with --report
};
