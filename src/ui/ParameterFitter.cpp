// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ParameterFitter.h"

#include <QObject>

#include <mutex>
#include <stop_token>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// How much the fit gives way to the window's thread (a nice value).
constexpr int kFitNiceness = 15;

} // namespace

/// What a fit's thread shares with the fitter: held by both, so that either may go first.
struct TParameterFitter::TJob
{
    std::stop_source Stop;
    std::mutex Mutex;
    /// Whom the result goes to; null once the fitter has gone.
    QObject *Receiver = nullptr;
    TDone Done;
};

TParameterFitter::TParameterFitter(QObject &receiver, const TClock &clock, TDone done)
    : m_receiver(receiver)
    , m_clock(clock)
    , m_done(std::move(done))
{}

TParameterFitter::~TParameterFitter()
{
    if (m_last == nullptr)
        return;
    const std::lock_guard lock(m_last->Mutex);
    m_last->Receiver = nullptr;
    m_last->Stop.request_stop();
}

std::weak_ptr<const void> TParameterFitter::Start(std::string historyPath, TScheduleRule rule)
{
    if (m_last != nullptr) {
        const std::lock_guard lock(m_last->Mutex);
        m_last->Receiver = nullptr;
        m_last->Stop.request_stop();
    }
    auto job = std::make_shared<TJob>();
    job->Receiver = &m_receiver;
    job->Done = m_done;
    m_last = job;
    std::thread([job, clock = std::shared_ptr<TClock>(m_clock.Copy()), path = std::move(historyPath), rule] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kFitNiceness);
        auto report = std::make_shared<TFitReport>();
        std::exception_ptr failure;
        try {
            THistory history(*clock, path);
            const TReviewLog log = history.ReviewLog();
            report->Fit = history.LatestFit();
            if (auto fitted = FitWhenWanted(log, report->Fit, clock->Now(), job->Stop.get_token())) {
                history.RecordFit(*fitted);
                report->Fit = std::move(fitted);
                report->Refitted = true;
            }
            if (!job->Stop.stop_requested()) {
                TScheduleRule judged = rule;
                if (report->Fit)
                    judged.Parameters = report->Fit->Parameters;
                report->Quality = AssessPredictions(log, report->Fit, judged);
            }
            report->Failure = history.PendingFailure();
        } catch (...) {
            // Handed to the receiver's thread, whose one handler shows it.
            failure = std::current_exception();
        }
        const std::lock_guard lock(job->Mutex);
        // Under the lock: the fitter cannot go meanwhile, and once it has, nothing is posted.
        if (job->Receiver != nullptr && !job->Stop.stop_requested()) {
            QMetaObject::invokeMethod(
                job->Receiver, [done = job->Done, report, failure] { done(report, failure); }, Qt::QueuedConnection);
        }
    }).detach();
    return job;
}

} // namespace quenlark
