// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/History.h"
#include "history/PredictionQuality.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace quenlark {

/// What a run of the fitter found: the parameters to schedule with (the last fit, a new one
/// included), how well they and the defaults predict the learner, and a failure of the history.
struct TFitReport
{
    std::optional<TFittedParameters> Fit;
    /// Whether Fit was made by this run (and kept in the history).
    bool Refitted = false;
    TPredictionQuality Quality;
    std::optional<HistoryError> Failure;
};

/// Reads the review log on a thread of its own, fits the memory model's parameters when the
/// history has grown enough (FitWhenWanted), keeps them, and hands the report to a function run
/// on the thread of a receiver object.
///
/// A fit of a large history takes seconds; the window never waits for it. The thread owns all it
/// touches (the history's path, a connection of its own) and is never joined: when the fitter
/// goes (the window closes), the fit is told to stop, which it does between two batches, and its
/// result is dropped.
class TParameterFitter final
{
public:
    using TDone = std::function<void(const std::shared_ptr<TFitReport> &, const std::exception_ptr &)>;

    /// The fits are stamped by a copy of clock taken at each start.
    TParameterFitter(QObject &receiver, const TClock &clock, TDone done);
    /// Stops the fit under way and never waits for it: its result is not handed on.
    ~TParameterFitter();
    TParameterFitter(const TParameterFitter &) = delete;
    TParameterFitter &operator=(const TParameterFitter &) = delete;

    /// Starts a run on the history at historyPath, judged by the schedule's rule. A run under way
    /// is stopped first. The result is the run's shared
    /// state, held by the thread and by the fitter until it goes or starts another: it expires
    /// once both have let it go.
    std::weak_ptr<const void> Start(std::string historyPath, TScheduleRule rule);

private:
    struct TJob;

    QObject &m_receiver;
    const TClock &m_clock;
    TDone m_done;
    std::shared_ptr<TJob> m_last;
};

} // namespace quenlark
