// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DueCounter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// How much the thread that counts what is due gives way to the window's (a nice value).
constexpr int kCountNiceness = 10;

} // namespace

/// What a count's thread shares with the counter: held by both, so that either may go first.
struct TDueCounter::TJob
{
    std::stop_source Stop;
    std::mutex Mutex;
    std::condition_variable Ended;
    /// Whom the result goes to; null once the counter has gone.
    QObject *Receiver = nullptr;
    TDone Done;
    bool Finished = false;
};

TDueCounter::TDueCounter(QObject &receiver, const TClock &clock, TDone done)
    : m_receiver(receiver)
    , m_clock(clock)
    , m_done(std::move(done))
{}

TDueCounter::~TDueCounter()
{
    if (m_last == nullptr)
        return;
    const std::lock_guard lock(m_last->Mutex);
    m_last->Receiver = nullptr;
    m_last->Stop.request_stop();
}

void TDueCounter::Start(std::string historyPath, TScheduleSnapshot known)
{
    if (m_last != nullptr) {
        // The count before this one hands on its result still, but needs not go on for it.
        const std::lock_guard lock(m_last->Mutex);
        if (!m_last->Finished)
            m_last->Receiver = nullptr;
        m_last->Stop.request_stop();
    }
    auto job = std::make_shared<TJob>();
    job->Receiver = &m_receiver;
    job->Done = m_done;
    m_last = job;
    std::thread([job, clock = m_clock.Copy(), path = std::move(historyPath), known = std::move(known)]() mutable {
        // The window's thread goes first when both want the processor.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kCountNiceness);
        auto count = std::make_shared<TDueCount>();
        std::exception_ptr failure;
        try {
            *count = CountDue(*clock, path, std::move(known), job->Stop.get_token());
        } catch (...) {
            // Handed to the receiver's thread, whose one handler shows it.
            failure = std::current_exception();
        }
        const std::lock_guard lock(job->Mutex);
        job->Finished = true;
        // Under the lock: the counter cannot go meanwhile, and once it has, nothing is posted.
        // An event posted to an object that is deleted before it is delivered goes with it.
        if (job->Receiver != nullptr && !job->Stop.stop_requested()) {
            QMetaObject::invokeMethod(
                job->Receiver, [done = job->Done, count, failure] { done(count, failure); }, Qt::QueuedConnection);
        }
        job->Ended.notify_all();
    }).detach();
}

void TDueCounter::Wait()
{
    if (m_last == nullptr)
        return;
    {
        std::unique_lock lock(m_last->Mutex);
        m_last->Ended.wait(lock, [this] { return m_last->Finished; });
    }
    QCoreApplication::sendPostedEvents(&m_receiver, QEvent::MetaCall);
}

} // namespace quenlark
