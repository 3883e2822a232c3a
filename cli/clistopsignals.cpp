// SPDX-License-Identifier: GPL-3.0-or-later
#include "clistopsignals.h"

#include "interfaces/iprogress.h"

#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Lets `signal` reach this thread with its default action: the program ends by it.
void endByDefault(int signal)
{
    // The struct keyword is needed because a function has the same name; the braces zero the
    // remaining fields.
    struct sigaction byDefault
    {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // The calling thread has the signal blocked, so without this raise() would leave it pending
    // and return.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

} // namespace

CliStopSignals::CliStopSignals()
{
    sigemptyset(&m_held);
    for (int held : {SIGTERM, SIGINT, SIGHUP}) {
        // One the parent chose to ignore (nohup, a background job) stays ignored.
        struct sigaction now
        {};
        // With a null new action sigaction() only reports the current one.
        if (sigaction(held, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
            sigaddset(&m_held, held);
    }
    // Blocking comes before the thread starts, so that it inherits the mask; an unblocked signal
    // would take its usual action instead of waiting for the signalfd.
    pthread_sigmask(SIG_BLOCK, &m_held, &m_before);
    m_signalFd = ::signalfd(-1, &m_held, SFD_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_signalFd >= 0 && m_wakeFd >= 0)
        m_thread = std::thread([this] { watchSignals(); });
    else
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr); // no watcher: the signals end the program as before
}

CliStopSignals::~CliStopSignals()
{
    if (m_thread.joinable()) {
        // An eventfd takes its value as eight bytes. The join must come before the closes, as the
        // thread still polls both descriptors.
        const uint64_t one = 1;
        (void)::write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_signalFd >= 0)
        ::close(m_signalFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

QString CliStopSignals::nameOf(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void CliStopSignals::watchSignals()
{
    pollfd waits[2] = {{m_signalFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        // An interrupted poll is simply repeated.
        if (::poll(waits, 2, -1) < 0)
            continue;
        // Checked first, so a shutdown wins when a signal arrives together with it.
        if (waits[1].revents != 0)
            return;
        signalfd_siginfo info{};
        if (waits[0].revents != 0 && ::read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info))
            stop(int(info.ssi_signo));
    }
}

void CliStopSignals::stop(int signal)
{
    // The exchange stores the signal and tells in one step whether another came before: SIGINT
    // followed by SIGTERM ends the program by SIGTERM.
    if (m_signal.exchange(signal) != 0) {
        // Asked twice: the user will not wait for the files under way.
        endByDefault(signal);
        return;
    }
    std::lock_guard lock(m_mutex);
    for (PDFBackground::IProgress *progress : m_watched)
        progress->cancelRequested.store(true);
}

void CliStopSignals::watch(PDFBackground::IProgress *progress)
{
    std::lock_guard lock(m_mutex);
    m_watched.insert(progress);
    // stop() sets m_signal before it takes the lock, so a progress object added around that moment
    // is reached by its loop or caught here.
    if (stopRequested())
        progress->cancelRequested.store(true);
}

void CliStopSignals::forget(PDFBackground::IProgress *progress)
{
    // Once this returns, stop() no longer touches the pointer and its owner may destroy it.
    std::lock_guard lock(m_mutex);
    m_watched.erase(progress);
}

void CliStopSignals::endBySignal()
{
    const int signal = m_signal.load();
    if (signal == 0)
        return;
    // Ending by a signal skips the flush of a normal exit, so buffered output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    endByDefault(signal);
}
