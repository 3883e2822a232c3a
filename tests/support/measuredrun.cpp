// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/measuredrun.h"

#include <QFile>
#include <QTemporaryFile>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MeasuredRun {

namespace {

// Runs a program under limits and reports how it ended, what it wrote and its peak memory. run()
// forks, sets the limits in the child alone and polls until the child ends or its time is up.
// Output goes to temporary files, so a child that writes much cannot block on a full pipe, and
// readAll() fetches them after the wait.
QByteArray readAll(QTemporaryFile &file)
{
    // The child writes through the same open file and moves its position, so reading has to go
    // back to the start.
    file.seek(0);
    return file.readAll();
}

} // namespace

Result run(const QString &program, const QStringList &arguments, const Limits &limits)
{
    Result result;
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        return result;
    // Everything the child needs is made before the fork: after it only exec-safe calls.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    // The pointers lead into the words themselves, so the vector must not change between here and
    // execv().
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int outFd = out.handle(), errFd = err.handle();
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(nullFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // A negative value sets no limit. Soft and hard limit are equal, so an unprivileged child
        // cannot raise it again.
        if (limits.fileSizeBytes >= 0) {
            const rlimit size{rlim_t(limits.fileSizeBytes), rlim_t(limits.fileSizeBytes)};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        if (limits.addressSpaceBytes >= 0) {
            const rlimit space{rlim_t(limits.addressSpaceBytes), rlim_t(limits.addressSpaceBytes)};
            ::setrlimit(RLIMIT_AS, &space);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(nullFd);
    if (pid < 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    // wait4() returns 0 while the child still runs; it is asked again every 10 ms.
    while ((ended = ::wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Out of time: after the kill, a blocking wait reaps the child and fills in its usage.
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &status, 0, &usage);
    } else {
        result.finished = true;
    }
    // Linux gives ru_maxrss in KiB; describe() turns 204800 into 200 MiB.
    result.peakKiB = usage.ru_maxrss;
    // Code 127 also results when execv() fails in the child.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = readAll(out);
    result.err = QString::fromUtf8(readAll(err));
    return result;
}

QString describe(const Result &result)
{
    return QStringLiteral("%1exit %2, signal %3, peak %4 MiB; stderr: %5")
        .arg(result.finished ? QString() : QStringLiteral("killed after the time allowed; "))
        .arg(result.exitCode)
        .arg(result.signal)
        .arg(result.peakKiB / 1024)
        .arg(result.err);
}

} // namespace MeasuredRun
