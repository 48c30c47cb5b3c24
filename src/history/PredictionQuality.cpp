// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/PredictionQuality.h"

namespace quenlark {

// Decides whether a new parameter fit is due, makes it, and measures how well the schedule
// predicts the learner. FitWhenWanted fits the whole log for use, then fits only the earlier part
// to score it against the defaults on the later reviews. Its record, once kept, comes back as the
// fit given to AssessPredictions, which reuses those scores and replays the log to find the true
// retention.
std::optional<TFittedParameters> FitWhenWanted(const TReviewLog &log, const std::optional<TFittedParameters> &latest,
                                               std::int64_t now, std::stop_token stop)
{
    const std::size_t reviews = CountReviews(log);
    if (!FitWanted(reviews, latest ? std::optional<std::size_t>(latest->Reviews) : std::nullopt))
        return std::nullopt;
    const TFitOptions options;
    const TFitResult fit = FitFsrs(log, options, stop);
    if (fit.Outcome != TFitOutcome::Fitted && fit.Outcome != TFitOutcome::InitialOnly)
        return std::nullopt;
    TFittedParameters record;
    record.Parameters = {fit.Weights, options.GuessTerm};
    record.Reviews = reviews;
    record.FittedAt = now;
    record.LogLoss = fit.LogLoss;

    // The judgement: fitted on the past, tried on what came after.
    const std::int64_t split = HoldOutDay(log);
    TFitOptions past = options;
    // The earlier part is smaller than the log that passed the minimum, so the minimum is lifted
    // for it.
    past.MinReviews = 0;
    const TFitResult earlier = FitFsrs(ReviewsBefore(log, split), past, stop);
    if (earlier.Outcome == TFitOutcome::Stopped)
        return std::nullopt;
    const TPredictionMetrics fitted = EvaluateFsrs(earlier.Weights, log, options.GuessTerm, split);
    const TPredictionMetrics defaults = EvaluateFsrs(DefaultFsrsWeights(), log, true, split);
    record.HeldOut = {fitted.Predictions, defaults.LogLoss, defaults.RmseBins, fitted.LogLoss, fitted.RmseBins};
    return record;
}

// Each question is replayed through the schedule from its first review, which only sets the
// starting state and is never counted as due.
TPredictionQuality AssessPredictions(const TReviewLog &log, const std::optional<TFittedParameters> &fit,
                                     const TScheduleRule &rule)
{
    TPredictionQuality quality;
    quality.Reviews = CountReviews(log);
    quality.NeededForFit = quality.Reviews < kMinFitReviews ? kMinFitReviews - quality.Reviews : 0;
    quality.Fit = fit;
    quality.DesiredRetention = rule.DesiredRetention;
    if (fit) {
        quality.Defaults = {fit->HeldOut.Predictions, fit->HeldOut.DefaultLogLoss, fit->HeldOut.DefaultRmseBins};
    } else {
        // With the defaults, as the schedule uses them: a right click of k answers may be a guess.
        quality.Defaults = EvaluateFsrs(DefaultFsrsWeights(), log, true);
    }

    const TFsrs schedule(rule);
    double retained = 0;
    for (const TQuestionReviews &question : log) {
        if (question.Reviews.empty())
            continue;
        const TLoggedReview &first = question.Reviews.front();
        TFsrsState state = schedule.First(first.Rating, first.Answers);
        for (std::size_t i = 1; i < question.Reviews.size(); ++i) {
            const TLoggedReview &review = question.Reviews[i];
            const std::int64_t elapsed = review.Day - question.Reviews[i - 1].Day;
            // Early reviews are left out of the retention but still advance the state below.
            if (elapsed >= state.IntervalDays) {
                const double observed = review.Rating == TFsrsRating::Again ? 0 : 1;
                const double chance = GuessableAnswers(review.Answers) ? 1.0 / review.Answers : 0;
                // With 4 answers a right click adds 1 and a wrong one (0 - 0.25) / 0.75, about
                // -0.33. Three right and one wrong thus average 0.67, not 0.75.
                retained += (observed - chance) / (1 - chance);
                ++quality.DueReviews;
            }
            state = schedule.Next(state, elapsed, review.Rating, review.Answers);
        }
    }
    if (quality.DueReviews > 0)
        quality.TrueRetention = retained / static_cast<double>(quality.DueReviews);
    return quality;
}

} // namespace quenlark
