// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DueWatch.h"

#include "flow/LessonFlow.h"
#include "history/History.h"
#include "ui/ErrorHandler.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

/// How often the window looks whether the clock was set, the machine slept or the zone changed.
constexpr int kClockWatchMs = 60 * 1000;

} // namespace

TDueWatch::TDueWatch(QObject &window, const TClock &clock, THistory &history, TLessonFlow &flow)
    : QObject(&window)
    , m_clock(clock)
    , m_history(history)
    , m_flow(flow)
    , m_clockWatch(clock)
    , m_dueCounter(*this, clock,
                   [this](const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure) {
                       DueCounted(count, failure);
                   })
    , m_fitter(*this, clock, [this](const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure) {
        ParametersFitted(report, failure);
    })
{
    setObjectName(QStringLiteral("DueWatch"));
    m_midnightTimer = new QTimer(this);
    m_midnightTimer->setObjectName(QStringLiteral("MidnightTimer"));
    m_midnightTimer->setSingleShot(true);
    // Not a moment before midnight: a coarse timer may fire early.
    m_midnightTimer->setTimerType(Qt::PreciseTimer);
    connect(m_midnightTimer, &QTimer::timeout, this, &TDueWatch::MidnightPassed);
    m_clockWatchTimer = new QTimer(this);
    m_clockWatchTimer->setObjectName(QStringLiteral("ClockWatchTimer"));
    m_clockWatchTimer->setInterval(kClockWatchMs);
    connect(m_clockWatchTimer, &QTimer::timeout, this, &TDueWatch::WatchClock);
}

void TDueWatch::Begin()
{
    if (std::exchange(m_begun, true))
        return;
    QTimer::singleShot(0, this, &TDueWatch::Count);
    // From then on the count follows the clock: at midnight, and whenever the clock moves other
    // than by running.
    m_clockWatch.Reset();
    ArmMidnight();
    m_clockWatchTimer->start();
}

void TDueWatch::Count()
{
    // The review is off while a lesson runs; its end counts again.
    if (m_flow.LessonRunning())
        return;
    // Before the first paint nothing is counted: the paint starts the first count.
    if (!m_begun)
        return;
    if (m_counting) {
        m_countAgain = true;
        return;
    }
    m_counting = true;
    // The window's schedule goes with the count: a lesson recorded since has carried it forward,
    // so the count need not replay every answer again.
    m_dueCounter.Start(m_history.Path(), m_history.KeptSchedule());
    // With every count, the fit: once the history has grown enough the parameters are fitted
    // again, and the statistics window's figures follow the history and the rule.
    m_fitter.Start(m_history.Path(), m_history.ScheduleRule());
}

void TDueWatch::SetDesiredRetention(double retention)
{
    TScheduleRule rule = m_history.ScheduleRule();
    rule.DesiredRetention = retention;
    m_history.SetScheduleRule(rule);
    // The count of what is due follows the new rule.
    Count();
}

void TDueWatch::ParametersFitted(const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure)
{
    if (failure) {
        RunHandler([&failure] { std::rethrow_exception(failure); });
        return;
    }
    if (report->Failure)
        m_history.KeepFailure(*report->Failure);
    m_quality = report->Quality;
    // The schedule uses the parameters fitted last from then on; a change replays it.
    if (report->Fit && report->Fit->Parameters != m_history.ScheduleRule().Parameters) {
        TScheduleRule rule = m_history.ScheduleRule();
        rule.Parameters = report->Fit->Parameters;
        m_history.SetScheduleRule(rule);
        Count();
    }
}

void TDueWatch::ArmMidnight()
{
    // The timer runs on the monotonic clock: a wall clock set meanwhile is the watch's to see.
    const std::int64_t now = m_clock.Now();
    const std::int64_t seconds = m_clock.NextLocalMidnight(now) - now;
    m_midnightTimer->start(static_cast<int>(std::clamp<std::int64_t>(seconds * 1000, 0, 30LL * 3600 * 1000)));
}

void TDueWatch::MidnightPassed()
{
    // A timer that fires a little early finds the same day still: it is armed again for the rest.
    ArmMidnight();
    Count();
}

void TDueWatch::WatchClock()
{
    if (m_clockWatch.Look() == TClockChange::None)
        return;
    ArmMidnight();
    Count();
}

void TDueWatch::DueCounted(const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure)
{
    m_counting = false;
    if (std::exchange(m_countAgain, false)) {
        Count();
        return;
    }
    if (failure) {
        RunHandler([&failure] { std::rethrow_exception(failure); });
        emit countEnded();
        return;
    }
    // A failure of the history is told at the end of the next lesson, as for a lesson that could
    // not be recorded: counting, done unasked, shows no box.
    if (count->Failure)
        m_history.KeepFailure(*count->Failure);
    // The window's history gives this schedule again until the history changes.
    m_history.AdoptSchedule(std::move(count->Schedule));
    emit counted(count->Due);
    m_flow.DueCounted(*count);
    // The first count after start-up says what today holds, when it holds anything.
    if (!std::exchange(m_dueTold, true) && count->Due > 0 && !m_flow.LessonRunning())
        emit firstDueFound(count->Due);
    emit countEnded();
}

} // namespace quenlark
