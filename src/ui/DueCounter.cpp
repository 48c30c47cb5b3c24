// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DueCounter.h"

#include <utility>

namespace quenlark {

namespace {

/// How much the thread that counts what is due gives way to the window's (a nice value).
constexpr int kCountNiceness = 10;

} // namespace

TDueCounter::TDueCounter(QObject &receiver, const TClock &clock, TDone done)
    : m_clock(clock)
    , m_done(std::move(done))
    , m_threads(receiver, kCountNiceness)
{}

void TDueCounter::Start(std::string historyPath, TScheduleSnapshot known)
{
    m_threads.Start([done = m_done, clock = std::shared_ptr<TClock>(m_clock.Copy()), path = std::move(historyPath),
                     known = std::move(known)](const std::stop_token &stop) mutable -> TWorkerThreads::THandOn {
        auto count = std::make_shared<TDueCount>();
        std::exception_ptr failure;
        try {
            *count = CountDue(*clock, path, std::move(known), stop);
        } catch (...) {
            // Handed to the receiver's thread, whose one handler shows it.
            failure = std::current_exception();
        }
        return [done, count, failure] { done(count, failure); };
    });
}

void TDueCounter::Wait()
{
    m_threads.WaitForLast();
}

} // namespace quenlark
