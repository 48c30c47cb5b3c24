// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/History.h"
#include "history/PredictionQuality.h"
#include "ui/WorkerThreads.h"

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
/// A fit of a large history takes seconds; the window never waits for it to end by itself. The
/// thread (TWorkerThreads) owns all it touches (the history's path, a connection of its own): when
/// the fitter goes (the window closes), the fit is told to stop, which it does between two
/// batches, and waited for; its result is dropped, and nothing of it is kept.
class TParameterFitter final
{
public:
    using TDone = std::function<void(const std::shared_ptr<TFitReport> &, const std::exception_ptr &)>;

    /// The fits are stamped by a copy of clock taken at each start.
    TParameterFitter(QObject &receiver, const TClock &clock, TDone done);

    /// Starts a run on the history at historyPath, judged by the schedule's rule. A run under way
    /// is stopped first. The result is the run's shared
    /// state, held by the thread and by the fitter until it goes or starts another: it expires
    /// once both have let it go.
    std::weak_ptr<const void> Start(std::string historyPath, TScheduleRule rule);

private:
    const TClock &m_clock;
    TDone m_done;
    /// Stops the fit under way when the fitter goes, and waits for it.
    TWorkerThreads m_threads;
};

} // namespace quenlark
