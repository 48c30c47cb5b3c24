// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FsrsEvaluation.h"

#include "history/FsrsMemoryModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace quenlark {

using fsrsfit::CrossEntropy;
using fsrsfit::PassQuestion;
using fsrsfit::Right;

namespace {

/// fsrs-rs's weight of the prediction of rank `rank` of `count` in time order: 0.25 for the
/// oldest to 1 for the newest.
double RecencyWeight(std::size_t rank, std::size_t count) noexcept
{
    // At least 1, so that a lone prediction does not divide 0 by 0; it gets 0.25. Rank 2 of 5 gets
    // 0.25 + 0.75 * 0.5^3, about 0.34.
    const double length = std::max(static_cast<double>(count) - 1, 1.0);
    return 0.25 + 0.75 * std::pow(static_cast<double>(rank) / length, 3);
}

} // namespace

std::vector<std::vector<double>> RecencyWeights(const TReviewLog &questions)
{
    struct TPlace
    {
        std::int64_t Day;
        std::size_t Question;
        std::size_t Review;
    };
    std::vector<TPlace> places;
    std::vector<std::vector<double>> weights(questions.size());
    for (std::size_t q = 0; q < questions.size(); ++q) {
        // Same shape as the log, so a weight is found by question and review index. Index 0 stays
        // 0, as a first review is not predicted.
        weights[q].assign(questions[q].Reviews.size(), 0.0);
        for (std::size_t i = 1; i < questions[q].Reviews.size(); ++i)
            places.push_back({questions[q].Reviews[i].Day, q, i});
    }
    // Predictions of the same day still get different ranks, in the order of the questions in the
    // log.
    std::stable_sort(places.begin(), places.end(), [](const TPlace &a, const TPlace &b) { return a.Day < b.Day; });
    for (std::size_t rank = 0; rank < places.size(); ++rank)
        weights[places[rank].Question][places[rank].Review] = RecencyWeight(rank, places.size());
    return weights;
}

TPredictionMetrics EvaluateFsrs(const TFsrsWeights &weights, const TReviewLog &questions, bool guessTerm,
                                std::int64_t fromDay, bool recencyWeights)
{
    struct TBin
    {
        double Predicted = 0;
        double Actual = 0;
        double Count = 0;
        double Weight = 0;
    };
    // Rounds x down to a power of base, so that bins widen as x grows: intervals of 4 to 13 days
    // all fall to 3.62^1 and give the key 898. x must be above 0, which is why no lapses is
    // handled apart.
    const auto bin = [](double x, double base, double scale) {
        return std::round(scale * std::pow(base, std::floor(std::log(x) / std::log(base))));
    };
    std::vector<std::vector<double>> recency;
    // Ranked over the whole log, including predictions before fromDay that are not scored.
    if (recencyWeights)
        recency = RecencyWeights(questions);
    std::map<std::array<double, 3>, TBin> bins;
    double loss = 0;
    double weightSum = 0;
    TPredictionMetrics metrics;
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const std::vector<TLoggedReview> &question = questions[q].Reviews;
        int lapses = 0;
        PassQuestion<double>(weights, question, guessTerm, [&](std::size_t i, double success) {
            const TLoggedReview &review = question[i];
            // Earlier reviews are not scored but still go through the pass and count as lapses, so
            // the scored ones are predicted from their full history.
            if (review.Day >= fromDay) {
                const double weight = recencyWeights ? recency[q][i] : 1.0;
                const bool right = Right(review);
                loss += CrossEntropy(success, right) * weight;
                weightSum += weight;
                ++metrics.Predictions;
                const double elapsed = static_cast<double>(review.Day - question[i - 1].Day);
                const std::array<double, 3> key {bin(elapsed, 3.62, 248), bin(static_cast<double>(i) + 1, 1.89, 1.99),
                                                 lapses == 0 ? 0 : bin(lapses, 1.73, 1.65)};
                TBin &at = bins[key];
                at.Predicted += success;
                at.Actual += right ? 1 : 0;
                at.Count += 1;
                at.Weight += weight;
            }
            // Counted after the scoring, so that a review's bin does not depend on its own
            // outcome.
            lapses += review.Rating == TFsrsRating::Again ? 1 : 0;
        });
    }
    // Without predictions both divisions below would be by 0.
    if (metrics.Predictions == 0)
        return metrics;
    metrics.LogLoss = loss / weightSum;
    double squares = 0;
    double binWeights = 0;
    for (const auto &[key, at] : bins) {
        // The means are unweighted; the recency weight only sets how much the bin's squared gap
        // counts. Without recency weights that is the number of its predictions.
        const double gap = at.Predicted / at.Count - at.Actual / at.Count;
        squares += gap * gap * at.Weight;
        binWeights += at.Weight;
    }
    metrics.RmseBins = std::sqrt(squares / binWeights);
    return metrics;
}

std::int64_t HoldOutDay(const TReviewLog &questions, double heldOut)
{
    std::vector<std::int64_t> days;
    for (const TQuestionReviews &entry : questions)
        for (std::size_t i = 1; i < entry.Reviews.size(); ++i)
            days.push_back(entry.Reviews[i].Day);
    // No review falls after this day, so nothing is held out.
    if (days.empty())
        return std::numeric_limits<std::int64_t>::max();
    std::sort(days.begin(), days.end());
    // With 10 predictions and 0.2 held out, the day is that of index 8. Other predictions on that
    // day are held out too, so the share can be larger than asked. The bound below covers a
    // heldOut of 0.
    const auto at = static_cast<std::size_t>(static_cast<double>(days.size()) * (1 - heldOut));
    return days[std::min(at, days.size() - 1)];
}

TReviewLog ReviewsBefore(const TReviewLog &questions, std::int64_t day)
{
    TReviewLog before;
    before.reserve(questions.size());
    for (const TQuestionReviews &entry : questions) {
        TQuestionReviews kept {entry.Key, {}};
        // Strictly before, where EvaluateFsrs scores from its day on: with the same day in both,
        // no review is both trained on and scored.
        for (const TLoggedReview &review : entry.Reviews)
            if (review.Day < day)
                kept.Reviews.push_back(review);
        // Questions left empty are dropped, so positions here can differ from those in the full
        // log.
        if (!kept.Reviews.empty())
            before.push_back(std::move(kept));
    }
    return before;
}

} // namespace quenlark
