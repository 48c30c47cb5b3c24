// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WorkerThreads.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace quenlark;

class TestWorkerThreads final : public QObject
{
    Q_OBJECT

private slots:
    void handsOnTheLastRun();
    void goingStopsAndWaitsForEveryRun_data();
    void goingStopsAndWaitsForEveryRun();
};

void TestWorkerThreads::handsOnTheLastRun()
{
    QObject receiver;
    std::vector<int> handedOn;
    std::atomic<bool> firstStopped = false;
    TWorkerThreads threads(receiver, 0);
    // The first run works until it is asked to stop; the second, started meanwhile, asks it to.
    threads.Start([&](const std::stop_token &stop) -> TWorkerThreads::THandOn {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstStopped = true;
        return [&handedOn] { handedOn.push_back(1); };
    });
    threads.Start([&](const std::stop_token &) -> TWorkerThreads::THandOn {
        return [&handedOn, thread = std::this_thread::get_id()] {
            // On the receiver's thread, not the run's.
            QVERIFY(thread != std::this_thread::get_id());
            handedOn.push_back(2);
        };
    });
    threads.WaitForLast();
    QCOMPARE(handedOn, std::vector<int> {2});
    QTRY_VERIFY(firstStopped);
    QCoreApplication::processEvents();
    QCOMPARE(handedOn, std::vector<int> {2});
}

void TestWorkerThreads::goingStopsAndWaitsForEveryRun_data()
{
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("finishedFirst");

    QTest::newRow("one run under way") << 1 << false;
    QTest::newRow("a run and the one it stopped") << 2 << false;
    // Its result is posted, not yet delivered: it is not handed on once the threads have gone.
    QTest::newRow("a run that has ended") << 1 << true;
}

void TestWorkerThreads::goingStopsAndWaitsForEveryRun()
{
    QFETCH(int, runs);
    QFETCH(bool, finishedFirst);

    QObject receiver;
    bool handedOn = false;
    // What each run does after it was asked to stop, as a count closes its connection to the
    // history: all of it is done before the threads have gone, and nothing after.
    auto afterStop = std::make_shared<std::atomic<int>>(0);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    {
        TWorkerThreads threads(receiver, 0);
        for (int i = 0; i < runs; ++i) {
            threads.Start([afterStop, returned, finishedFirst, &handedOn](const std::stop_token &stop) {
                while (!finishedFirst && !stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!finishedFirst) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ++*afterStop;
                }
                *returned = true;
                return TWorkerThreads::THandOn([&handedOn] { handedOn = true; });
            });
        }
        if (finishedFirst) {
            // Ended, its result posted to the receiver and waiting there: no event is delivered
            // meanwhile.
            while (!*returned)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    QCOMPARE(afterStop->load(), finishedFirst ? 0 : runs);
    QCoreApplication::processEvents();
    QVERIFY(!handedOn);
}

QTEST_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
