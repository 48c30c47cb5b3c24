// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/FsrsFit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>

namespace quenlark {

/// Fits the parameters to `log` when FitWanted says so (never fitted, or the history grew by a
/// fifth since `latest`), with the guess term, and judges the fit: a second fit on the first 80 %
/// of the reviews (in time order) against the defaults on the last 20 %. The record to keep, or
/// nothing when no fit was wanted, the history was too small, or `stop` asked for a stop.
std::optional<TFittedParameters> FitWhenWanted(const TReviewLog &log, const std::optional<TFittedParameters> &latest,
                                               std::int64_t now, std::stop_token stop = {});

/// How well the schedule predicts the learner, for the statistics window.
struct TPredictionQuality
{
    /// First-of-the-day reviews in the history.
    std::size_t Reviews = 0;
    /// More reviews the history needs before the first fit (0 once it has enough).
    std::size_t NeededForFit = 0;
    /// The defaults on every review when nothing is fitted; on the held-out reviews when a fit is.
    TPredictionMetrics Defaults;
    /// The parameters fitted last, with their held-out figures.
    std::optional<TFittedParameters> Fit;
    /// Reviews made when the question was due by the schedule's rule (on its due day or later).
    std::size_t DueReviews = 0;
    /// Their share right at the first try corrected for guessing, (observed - 1/k) / (1 - 1/k)
    /// averaged (the observed share itself where k is not known): what the learner truly recalled.
    double TrueRetention = 0;
    double DesiredRetention = kDefaultDesiredRetention;
};

/// The figures of TPredictionQuality for `log`, the last fit and the schedule's rule.
TPredictionQuality AssessPredictions(const TReviewLog &log, const std::optional<TFittedParameters> &fit,
                                     const TScheduleRule &rule);

} // namespace quenlark
