// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Runs.h"

#include <QTest>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace quenlark;

/// Work split into runs at once: every run ends before the call returns, and a run's error
/// reaches the caller instead of ending the process.
class TestRuns : public QObject
{
    Q_OBJECT

private slots:
    void everyRunEndsAndErrorsReachTheCaller_data();
    void everyRunEndsAndErrorsReachTheCaller();
};

void TestRuns::everyRunEndsAndErrorsReachTheCaller_data()
{
    QTest::addColumn<int>("runs");
    // The runs that throw; the first of them in the runs' order is the one told.
    QTest::addColumn<QList<int>>("throwing");
    QTest::newRow("one run") << 1 << QList<int> {};
    QTest::newRow("five runs") << 5 << QList<int> {};
    QTest::newRow("this thread's run throws") << 4 << QList<int> {0};
    QTest::newRow("another thread's run throws") << 4 << QList<int> {2};
    QTest::newRow("two throw: the first is told") << 6 << QList<int> {5, 3};
}

void TestRuns::everyRunEndsAndErrorsReachTheCaller()
{
    QFETCH(int, runs);
    QFETCH(QList<int>, throwing);

    std::vector<std::atomic<int>> ran(static_cast<std::size_t>(runs));
    const auto work = [&](std::size_t run) {
        ++ran[run];
        if (throwing.contains(static_cast<int>(run)))
            throw std::runtime_error(std::to_string(run));
    };
    QString told;
    try {
        RunAtOnce(static_cast<std::size_t>(runs), work);
    } catch (const std::runtime_error &error) {
        told = QString::fromStdString(error.what());
    }
    for (const std::atomic<int> &count : ran)
        QCOMPARE(count.load(), 1);
    const QString first =
        throwing.isEmpty() ? QString() : QString::number(*std::min_element(throwing.begin(), throwing.end()));
    QCOMPARE(told, first);
}

QTEST_GUILESS_MAIN(TestRuns)
#include "tst_runs.moc"
