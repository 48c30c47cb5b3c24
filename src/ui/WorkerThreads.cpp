// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WorkerThreads.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace quenlark {

/// What a run's thread shares with the threads' owner: held by both, so that either may go first.
struct TWorkerThreads::TRun
{
    std::stop_source Stop;
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Finished = false;
    /// Whether its result is still wanted when it arrives on the receiver's thread.
    std::atomic<bool> Wanted {true};
};

TWorkerThreads::TWorkerThreads(QObject &receiver, int niceness)
    : m_receiver(receiver)
    , m_niceness(niceness)
{}

TWorkerThreads::~TWorkerThreads()
{
    for (const std::shared_ptr<TRun> &run : m_runs) {
        run->Wanted = false;
        run->Stop.request_stop();
    }
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    for (const std::shared_ptr<TRun> &run : m_runs) {
        std::unique_lock lock(run->Mutex);
        run->Ended.wait_until(lock, deadline, [&run] { return run->Finished; });
    }
}

std::weak_ptr<const void> TWorkerThreads::Start(TWork work)
{
    // The runs before are asked to stop, and their results, not handed on, need them no longer:
    // one that ended stays only until the next start.
    std::erase_if(m_runs, [](const std::shared_ptr<TRun> &run) {
        run->Wanted = false;
        run->Stop.request_stop();
        const std::lock_guard lock(run->Mutex);
        return run->Finished;
    });
    auto run = std::make_shared<TRun>();
    m_runs.push_back(run);
    std::thread([run, work = std::move(work), receiver = &m_receiver, niceness = m_niceness] {
        // The window's thread goes first when both want the processor.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness);
        THandOn handOn = work(run->Stop.get_token());
        const std::lock_guard lock(run->Mutex);
        run->Finished = true;
        // Under the lock: the owner cannot go meanwhile, and once it has asked the run to stop,
        // nothing is posted. An event posted to an object that is deleted before it is delivered
        // goes with it.
        if (handOn && !run->Stop.stop_requested()) {
            QMetaObject::invokeMethod(
                receiver,
                [run, handOn = std::move(handOn)] {
                    if (run->Wanted)
                        handOn();
                },
                Qt::QueuedConnection);
        }
        run->Ended.notify_all();
    }).detach();
    return run;
}

void TWorkerThreads::WaitForLast()
{
    if (m_runs.empty())
        return;
    const std::shared_ptr<TRun> &last = m_runs.back();
    {
        std::unique_lock lock(last->Mutex);
        last->Ended.wait(lock, [&last] { return last->Finished; });
    }
    QCoreApplication::sendPostedEvents(&m_receiver, QEvent::MetaCall);
}

} // namespace quenlark
