// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/PredictionQuality.h"
#include "runtime/Clock.h"
#include "ui/DueCounter.h"
#include "ui/ParameterFitter.h"

#include <QObject>

#include <exception>
#include <memory>
#include <optional>

class QTimer;

namespace quenlark {

class THistory;
class TLessonFlow;

/// What the main window knows of the review schedule: how many questions are due, counted on a
/// thread of its own (TDueCounter) with each lesson's end, at local midnight (MidnightTimer) and
/// whenever the clock moves other than by running (ClockWatchTimer, every minute), and the memory
/// model fitted to the learner with each count (TParameterFitter). The count goes to the flow,
/// which switches the review command, and to the window, which shows it.
///
/// Its threads are stopped and waited for when it goes, with the window.
class TDueWatch final : public QObject
{
    Q_OBJECT

public:
    /// The watch of window's history and flow, by the window's clock.
    TDueWatch(QObject &window, const TClock &clock, THistory &history, TLessonFlow &flow);

    /// The window has painted itself: the first count starts, and from then on the count follows
    /// the clock. Nothing is counted before.
    void Begin();
    /// Counts what is due unless a lesson runs (its end counts again); a count asked for while
    /// one is under way follows it.
    void Count();
    /// Whether a count is under way.
    bool Counting() const noexcept { return m_counting; }
    /// How well the memory model predicts the learner, as the last fit found; nothing before it.
    const std::optional<TPredictionQuality> &Quality() const noexcept { return m_quality; }
    /// Schedules by that desired retention from now on, counts again, and keeps it.
    void SetDesiredRetention(double retention);

signals:
    /// A count found due questions (0 or more); the flow is told next.
    void counted(qint64 due);
    /// The first count since start-up found due questions while no lesson runs.
    void firstDueFound(qint64 due);
    /// A count ended, counted or failed: what waited for it may show it.
    void countEnded();

private:
    /// Arms MidnightTimer to the next local midnight by the clock.
    void ArmMidnight();
    /// Local midnight has come: today's count is made again.
    void MidnightPassed();
    /// A wall clock set, a sleep of the machine or another time zone makes the count again and
    /// the midnight timer armed anew.
    void WatchClock();
    void DueCounted(const std::shared_ptr<TDueCount> &count, const std::exception_ptr &failure);
    void ParametersFitted(const std::shared_ptr<TFitReport> &report, const std::exception_ptr &failure);

    const TClock &m_clock;
    THistory &m_history;
    TLessonFlow &m_flow;
    bool m_begun = false;
    /// A count runs while m_counting, and another follows it when one was asked for meanwhile.
    bool m_counting = false;
    bool m_countAgain = false;
    /// Whether the first count since start-up has been told.
    bool m_dueTold = false;
    std::optional<TPredictionQuality> m_quality;
    QTimer *m_midnightTimer = nullptr;
    QTimer *m_clockWatchTimer = nullptr;
    TClockWatch m_clockWatch;
    /// Last: they go first, stopped and waited for, while everything their results go to stands.
    TDueCounter m_dueCounter;
    TParameterFitter m_fitter;
};

} // namespace quenlark
