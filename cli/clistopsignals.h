// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <signal.h>
#include <thread>

namespace PDFBackground {
class IProgress;
}

// SIGTERM, SIGINT and SIGHUP during a batch ask it to stop: the files being written are
// finished, the ones being worked on are cancelled and left as they were, no other is
// started, and the report of what was done is written; then the program ends by the
// same signal, so that its parent sees why. A second signal ends it at once.
//
// The signals are held in the thread that makes this object and in every thread started
// after it (the batch's workers); a thread of its own takes them, through a signalfd,
// and only raises flags.
class CliStopSignals
{
public:
    CliStopSignals();
    ~CliStopSignals(); // stops the watching thread and lets the signals through again
    CliStopSignals(const CliStopSignals &) = delete;
    CliStopSignals &operator=(const CliStopSignals &) = delete;

    // The signal that asked to stop; 0 while none did.
    int signal() const { return m_signal.load(); }
    bool stopRequested() const { return signal() != 0; }
    // "SIGTERM", for messages.
    static QString nameOf(int signal);

    // `progress` is told to cancel when a stop is asked (at once when it was already);
    // borrowed until forget().
    void watch(PDFBackground::IProgress *progress);
    void forget(PDFBackground::IProgress *progress);

    // When a stop was asked: ends the program by that signal, as if it had not been
    // held. Returns only when none was.
    void endBySignal();

private:
    void watchSignals();
    void stop(int signal);

    sigset_t m_held;
    sigset_t m_before;
    int m_signalFd = -1; // owned
    int m_wakeFd = -1;   // owned; written to end the watching thread
    std::atomic<int> m_signal{0};
    std::mutex m_mutex; // guards m_watched
    std::set<PDFBackground::IProgress *> m_watched;
    std::thread m_thread;
};
