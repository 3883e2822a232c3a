// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Runs `count` items over several threads and hands the results over on the calling
// thread in the order of the items, so that the output is that of a run one at a time.
// Results finished ahead of an earlier, slower item wait for it, but at most `held` of
// them: a worker that would finish one more waits before it takes its next item. So a
// slow first file holds back at most `held` finished ones, whatever the count.
template <class Result>
class CliOrderedRun
{
public:
    // `waitingForRoom` is called on a worker each time it waits for room (tests watch the
    // bound with it).
    CliOrderedRun(int jobs, int held, std::function<void()> waitingForRoom = {})
        : m_jobs(jobs), m_held(held < 1 ? 1 : held), m_waitingForRoom(std::move(waitingForRoom))
    {
    }

    // `work(index)` runs on a worker, one call per item; `worker()` makes what one worker
    // keeps from item to item. `done(result)` runs on this thread, in item order.
    template <class MakeWorker, class Done>
    void run(int count, MakeWorker worker, Done done)
    {
        std::vector<std::thread> threads;
        for (int w = 0; w < m_jobs; ++w) {
            try {
                threads.emplace_back([&] {
                    auto work = worker();
                    for (int index = take(count); index < count; index = take(count))
                        finish(index, work(index));
                });
            } catch (const std::system_error &) {
                break; // the system gives no more threads: the ones there are do the work
            }
        }
        if (threads.empty()) {
            auto work = worker();
            for (int index = 0; index < count; ++index)
                done(work(index));
            return;
        }
        for (int index = 0; index < count; ++index)
            done(handOver(index));
        for (std::thread &thread : threads)
            thread.join();
    }

private:
    // The next item, once no more than `held` finished results wait: with the item handed
    // over next still running, items up to it + held may run or wait finished.
    int take(int count)
    {
        std::unique_lock lock(m_mutex);
        while (m_next < count && m_next > m_handedOver + m_held) {
            if (m_waitingForRoom) {
                lock.unlock();
                m_waitingForRoom();
                lock.lock();
                if (!(m_next < count && m_next > m_handedOver + m_held))
                    break;
            }
            m_room.wait(lock);
        }
        return m_next < count ? m_next++ : count;
    }

    void finish(int index, Result result)
    {
        std::lock_guard lock(m_mutex);
        m_waiting.emplace(index, std::move(result));
        m_ready.notify_one();
    }

    Result handOver(int index)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_waiting.count(index) == 1; });
        Result result = std::move(m_waiting.extract(index).mapped());
        m_handedOver = index + 1;
        m_room.notify_all();
        return result;
    }

    const int m_jobs;
    const int m_held;
    std::function<void()> m_waitingForRoom;
    std::mutex m_mutex;
    std::condition_variable m_ready; // a result has come
    std::condition_variable m_room;  // a result has been handed over
    std::map<int, Result> m_waiting; // finished, not yet handed over
    int m_next = 0;                  // the next item to take
    int m_handedOver = 0;            // items before it are handed over
};
