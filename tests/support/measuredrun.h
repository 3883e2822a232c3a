// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A program run as a child whose peak resident memory is read from its own rusage, for
// tests that bound what a run may take, killed when it outlives the time allowed.
namespace MeasuredRun {

struct Result
{
    bool finished = false; // false: killed after the time allowed
    int exitCode = -1;     // of a normal exit; -1 after a signal
    int signal = 0;        // the signal that ended it, 0 for a normal exit
    QByteArray out;
    QString err;
    long peakKiB = 0; // the child's peak resident set
};

struct Limits
{
    int seconds = 120;
    long long fileSizeBytes = -1;     // RLIMIT_FSIZE in the child; -1 leaves it
    long long addressSpaceBytes = -1; // RLIMIT_AS in the child (not under ASan); -1 leaves it
};

Result run(const QString &program, const QStringList &arguments, const Limits &limits = Limits());

QString describe(const Result &result);

} // namespace MeasuredRun
