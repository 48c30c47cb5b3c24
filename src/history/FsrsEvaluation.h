// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Fsrs.h"
#include "history/History.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenlark {

/// The fit reads the history's review log (THistory::ReviewLog): each question's first-of-the-day
/// reviews, oldest first, their days (only differences matter, and the order of days across
/// questions gives the fit its sense of what is recent), ratings and numbers of answers.
using TReviewLog = std::vector<TQuestionReviews>;

/// How well a set of parameters predicts the right first clicks of reviews.
struct TPredictionMetrics
{
    /// Predictions made: every review but each question's first.
    std::size_t Predictions = 0;
    double LogLoss = 0;
    /// The calibration error over fsrs-rs's and srs-benchmark's bins (interval, number of reviews,
    /// number of lapses): the root of the squared gap between the mean prediction and the
    /// share right in each bin, averaged with each bin's weight.
    double RmseBins = 0;
};

/// The log loss and RMSE (bins) of `weights` on the reviews of `questions` from day `fromDay` on
/// (earlier reviews only build the memory states). With `guessTerm` the prediction is
/// R + (1 - R) / k where k is known. With `recencyWeights` each prediction weighs as in fsrs-rs's
/// evaluate (0.25 for the oldest to 1 for the newest), otherwise all weigh the same.
TPredictionMetrics EvaluateFsrs(const TFsrsWeights &weights, const TReviewLog &questions, bool guessTerm,
                                std::int64_t fromDay = INT64_MIN, bool recencyWeights = false);

/// The day from which the last fifth of the predictions in `questions` (in time order) fall:
/// a fit on the reviews before it is judged on the reviews from it on.
std::int64_t HoldOutDay(const TReviewLog &questions, double heldOut = 0.2);

/// `questions` with only the reviews before `day`.
TReviewLog ReviewsBefore(const TReviewLog &questions, std::int64_t day);

/// Each prediction's weight in fsrs-rs's training and evaluation, by its rank in time order (0.25
/// for the oldest to 1 for the newest), by question and review index (index 0 unused).
std::vector<std::vector<double>> RecencyWeights(const TReviewLog &questions);

} // namespace quenlark
