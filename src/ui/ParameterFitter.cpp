// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ParameterFitter.h"

#include <utility>

namespace quenlark {

namespace {

/// How much the fit gives way to the window's thread (a nice value).
constexpr int kFitNiceness = 15;

} // namespace

TParameterFitter::TParameterFitter(QObject &receiver, const TClock &clock, TDone done)
    : m_clock(clock)
    , m_done(std::move(done))
    , m_threads(receiver, kFitNiceness)
{}

std::weak_ptr<const void> TParameterFitter::Start(std::string historyPath, TScheduleRule rule)
{
    return m_threads.Start([done = m_done, clock = std::shared_ptr<TClock>(m_clock.Copy()),
                            path = std::move(historyPath),
                            rule](const std::stop_token &stop) -> TWorkerThreads::THandOn {
        // Asked to stop before it began: the history is not even opened.
        if (stop.stop_requested())
            return {};
        auto report = std::make_shared<TFitReport>();
        std::exception_ptr failure;
        try {
            THistory history(*clock, path);
            // Its opening stops too: the review log is read right after.
            history.StopWhen(stop);
            const TReviewLog log = history.ReviewLog(stop);
            report->Fit = history.LatestFit();
            if (auto fitted = FitWhenWanted(log, report->Fit, clock->Now(), stop)) {
                history.RecordFit(*fitted);
                report->Fit = std::move(fitted);
                report->Refitted = true;
            }
            if (!stop.stop_requested()) {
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
        return [done, report, failure] { done(report, failure); };
    });
}

} // namespace quenlark
