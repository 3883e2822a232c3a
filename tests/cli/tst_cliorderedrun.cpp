// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's ordered run: results come back in input order, and a slow first item holds
// back at most the bound of finished ones, the other workers waiting instead of running on.
#include "cliorderedrun.h"

#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

class TestCliOrderedRun : public QObject
{
    Q_OBJECT
private slots:
    void slowFirstItemHoldsBackAtMostTheBound_data();
    void slowFirstItemHoldsBackAtMostTheBound();
};

void TestCliOrderedRun::slowFirstItemHoldsBackAtMostTheBound_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("count");
    QTest::newRow("two jobs, one held") << 2 << 1 << 6;
    QTest::newRow("three jobs, four held") << 3 << 4 << 12;
    QTest::newRow("four jobs, two held") << 4 << 2 << 10;
    QTest::newRow("bound past the items") << 3 << 20 << 5;
}

void TestCliOrderedRun::slowFirstItemHoldsBackAtMostTheBound()
{
    QFETCH(int, jobs);
    QFETCH(int, held);
    QFETCH(int, count);

    // Item 0 is the slow one: it goes on only once every other worker waits for room, or
    // once every other item has finished (as it would if nothing bounded them).
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> waitingWorkers;
    int finishedOthers = 0;
    int finishedWhileFirstRan = -1;
    const auto waitingForRoom = [&] {
        std::lock_guard lock(mutex);
        waitingWorkers.insert(std::this_thread::get_id());
        changed.notify_all();
    };
    const auto work = [&](int index) {
        std::unique_lock lock(mutex);
        if (index == 0) {
            changed.wait(lock, [&] { return int(waitingWorkers.size()) == jobs - 1 || finishedOthers == count - 1; });
            finishedWhileFirstRan = finishedOthers;
        } else {
            ++finishedOthers;
            changed.notify_all();
        }
        return index * 10;
    };

    CliOrderedRun<int> run(jobs, held, waitingForRoom);
    QList<int> handedOver;
    run.run(
        count, [&] { return work; }, [&](int result) { handedOver << result; });

    QCOMPARE(finishedWhileFirstRan, std::min(held, count - 1));
    QList<int> expected;
    for (int index = 0; index < count; ++index)
        expected << index * 10;
    QCOMPARE(handedOver, expected);
}

QTEST_GUILESS_MAIN(TestCliOrderedRun)
#include "tst_cliorderedrun.moc"
