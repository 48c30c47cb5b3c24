// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FsrsFit.h"

#include "history/FitAdam.h"
#include "history/FitBatches.h"
#include "history/FitInitialStabilities.h"
#include "history/FitLearningRate.h"
#include "history/FsrsMemoryModel.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace quenlark {

using namespace fsrsfit;

namespace {

/// How far each parameter may stray from its start before the L2 pull costs as much as a
/// prediction: fsrs-rs's spread of each parameter over many learners.
constexpr TFsrsWeights kSpread {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                                0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};

// Makes the dual-number copy of the weights that PassQuestion differentiates through. Slot i of D
// belongs to parameter kTrained[i], so that weight gets the derivative 1 in its own slot. A
// parameter that kTrained does not list enters as a constant and gathers no gradient.
TWeightsOf<TDual> Seeded(const TFsrsWeights &weights) noexcept
{
    TWeightsOf<TDual> w;
    for (std::size_t i = 0; i < weights.size(); ++i)
        w[i] = TDual(weights[i]);
    for (std::size_t i = 0; i < kGradients; ++i)
        w[kTrained[i]].D[i] = 1;
    return w;
}

// Runs the model on plain doubles, since only the loss is wanted here and no derivatives. Each
// prediction counts the same, whatever its recency or batch: one of 0.9 that came right costs
// 0.105, one of 0.9 that came wrong 2.303, and the mean is 1.204.
double MeanLoss(const TFsrsWeights &weights, const TReviewLog &questions, bool guessTerm)
{
    double sum = 0;
    std::size_t count = 0;
    for (const TQuestionReviews &entry : questions) {
        const std::vector<TLoggedReview> &question = entry.Reviews;
        PassQuestion<double>(weights, question, guessTerm, [&](std::size_t i, double success) {
            sum += CrossEntropy(success, Right(question[i]));
            ++count;
        });
    }
    // With no question reviewed twice there is no prediction, and the loss is 0 rather than a
    // division by zero.
    return count == 0 ? 0 : sum / static_cast<double>(count);
}

} // namespace

bool FitWanted(std::size_t reviews, std::optional<std::size_t> lastFittedOn) noexcept
{
    if (reviews < kMinFitReviews)
        return false;
    // Growth by a fifth in whole numbers, without rounding: after a fit on 400 reviews, 479 give
    // 2395 against 2400 and wait, 480 give 2400 and are fitted.
    return !lastFittedOn || reviews * 5 >= *lastFittedOn * 6;
}

// Counts first reviews too, although they yield no prediction, so this number is larger than the
// number of predictions as soon as one question has a review.
std::size_t CountReviews(const TReviewLog &questions) noexcept
{
    std::size_t count = 0;
    for (const TQuestionReviews &entry : questions)
        count += entry.Reviews.size();
    return count;
}

// The bounds stand in parameter order, one pair for each index. The floor of 0.1 on the last one
// also keeps Recall from dividing by a zero decay.
void ClampWeights(TFsrsWeights &w) noexcept
{
    // One relearning step: the ceiling of w17 and w18 is 2; no short-term memory: w19 from 0.
    constexpr std::array<std::pair<double, double>, 21> bounds {{{kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinStability, kMaxInitialStability},
                                                                 {kMinDifficulty, kMaxDifficulty},
                                                                 {0.001, 4.0},
                                                                 {0.001, 4.0},
                                                                 {0.001, 0.75},
                                                                 {0.0, 4.5},
                                                                 {0.0, 0.8},
                                                                 {0.001, 3.5},
                                                                 {0.001, 5.0},
                                                                 {0.001, 0.25},
                                                                 {0.001, 0.9},
                                                                 {0.0, 4.0},
                                                                 {0.0, 1.0},
                                                                 {1.0, 6.0},
                                                                 {0.0, 2.0},
                                                                 {0.0, 2.0},
                                                                 {0.0, 0.8},
                                                                 {0.1, 0.8}}};
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = std::clamp(w[i], bounds[i].first, bounds[i].second);
}

// Works in stages, each of which can end the fit: count the predictions, search the initial
// stabilities, train by Adam, then smooth the initial stabilities once more. Until a stage
// succeeds, the result holds the default weights and the outcome TooFew.
TFitResult FitFsrs(const TReviewLog &questions, const TFitOptions &options, std::stop_token stop)
{
    TFitResult result;
    result.Reviews = CountReviews(questions);
    std::size_t predictions = 0;
    std::size_t rightCount = 0;
    std::size_t longer = 0;
    for (const TQuestionReviews &entry : questions) {
        const std::vector<TLoggedReview> &question = entry.Reviews;
        // Starts at 1 because a question's first review only sets its memory state and has nothing
        // to be predicted from.
        for (std::size_t i = 1; i < question.size(); ++i) {
            ++predictions;
            rightCount += Right(question[i]) ? 1 : 0;
        }
        // PassQuestion calls NextMemory only when a third review follows, so these questions alone
        // say anything about how a state changes after a review.
        longer += question.size() > 2 ? 1 : 0;
    }
    // The two limits differ: 400 questions reviewed once each make 400 reviews but no prediction.
    // Past this point predictions is at least 8, so the average recall below has a divisor.
    if (result.Reviews < options.MinReviews || predictions < 8) {
        result.LogLoss = MeanLoss(result.Weights, questions, options.GuessTerm);
        return result;
    }
    const double averageRecall = static_cast<double>(rightCount) / static_cast<double>(predictions);
    const std::optional<TInitial> initial = InitialStabilities(questions, averageRecall, options.GuessTerm);
    if (!initial) {
        result.LogLoss = MeanLoss(result.Weights, questions, options.GuessTerm);
        return result;
    }
    TFsrsWeights start = DefaultFsrsWeights();
    // The first four parameters are the initial stabilities, which FirstMemory picks by the first
    // rating.
    std::copy(initial->Stabilities.begin(), initial->Stabilities.end(), start.begin());
    if (longer == 0 || predictions < 64) {
        result.Outcome = TFitOutcome::InitialOnly;
        result.Weights = start;
        result.LogLoss = MeanLoss(start, questions, options.GuessTerm);
        return result;
    }
    // With w17 and w18 at 0, the cap on stability after a lapse in NextMemory is the old stability
    // itself, as exp(0) is 1. It is done after the InitialOnly return, so that result keeps the
    // defaults' values here. The L2 pull is measured from these zeros as well.
    start[17] = start[18] = start[19] = 0;

    const std::vector<std::vector<double>> recency = RecencyWeights(questions);
    const std::vector<TBatch> batches = options.Batches == TFitBatches::ByQuestion
                                            ? BatchesByQuestion(questions, options.BatchSize)
                                            : BatchesByLength(questions, options.BatchSize);
    std::size_t trained = 0;
    for (const TBatch &batch : batches)
        trained += batch.Predictions;

    // The length of the cosine is worked out from the number of predictions, not from
    // batches.size(). The division is between whole numbers: 1000 predictions in batches of 512
    // give 1 + 1 = 2 steps an epoch, 10 over five epochs. BatchSize must not be 0.
    const double steps =
        static_cast<double>((trained / options.BatchSize + 1) * static_cast<std::size_t>(options.Epochs));
    TCosineRate rate(steps, options.LearningRate);
    TAdam adam;
    TFsrsWeights weights = start;
    // One generator serves all the epochs, so each epoch draws a new order, while the same seed
    // repeats the whole run.
    std::mt19937_64 random(options.Seed);
    std::vector<std::size_t> batchOrder(batches.size());
    for (int epoch = 0; epoch < options.Epochs; ++epoch) {
        std::iota(batchOrder.begin(), batchOrder.end(), 0);
        std::shuffle(batchOrder.begin(), batchOrder.end(), random);
        for (const std::size_t b : batchOrder) {
            // The weights trained so far are dropped: result.Weights is still the defaults and
            // LogLoss still 0.
            if (stop.stop_requested()) {
                result.Outcome = TFitOutcome::Stopped;
                return result;
            }
            const TBatch &batch = batches[b];
            // Made anew for each batch, because the step after the last one changed the weights.
            const TWeightsOf<TDual> w = Seeded(weights);
            std::array<double, kGradients> gradient {};
            for (const TColumn &column : batch.Columns) {
                const std::vector<TLoggedReview> &question = questions[column.Question].Reviews;
                const std::vector<double> &weightOf = recency[column.Question];
                // The pass begins at the question's first review even when the column does not,
                // since the memory state has to be built up. With From 2 and To 3, reviews 1 to 3
                // are predicted and only 2 and 3 add to the gradient.
                PassQuestion<TDual>(
                    w, question, options.GuessTerm,
                    [&](std::size_t i, const TDual &success) {
                        if (i < column.From)
                            return;
                        const TDual loss = CrossEntropy(success, Right(question[i]));
                        // The gradient is a sum over the batch, not a mean, each prediction scaled
                        // by its recency weight.
                        for (std::size_t g = 0; g < kGradients; ++g)
                            gradient[g] += loss.D[g] * weightOf[i];
                    },
                    column.To);
            }
            // The pull towards the start, in the share of this batch in all the predictions.
            const double scale = options.Gamma * static_cast<double>(batch.Predictions) / static_cast<double>(trained);
            for (std::size_t g = 0; g < kGradients; ++g) {
                const std::size_t i = kTrained[g];
                // The derivative of the squared distance from the start, measured in spreads. For
                // w4, one spread (0.57) away, it is 2 * 0.57 / 0.3249 = 3.51; a batch with half of
                // the predictions and Gamma 1 takes half of that, 1.75. Over an epoch the shares
                // add up to Gamma.
                gradient[g] += 2 * (weights[i] - start[i]) / (kSpread[i] * kSpread[i]) * scale;
            }
            adam.Step(weights, gradient, rate.Next());
            // Clamped after each step, so that the next batch never runs the model on weights
            // outside their bounds.
            ClampWeights(weights);
        }
    }
    // Indexed by rating from 1 to 4, slot 0 staying empty. A rating with a count of 0 is passed as
    // empty, so its value in weights is not handed on as if reviews had backed it.
    std::array<std::optional<double>, 5> first;
    for (std::size_t rating = 1; rating <= 4; ++rating)
        if (initial->Counts[rating] > 0)
            first[rating] = weights[rating - 1];
    const std::array<double, 4> smoothed = SmoothAndFill(first, initial->Counts);
    std::copy(smoothed.begin(), smoothed.end(), weights.begin());
    result.Outcome = TFitOutcome::Fitted;
    result.Weights = weights;
    // Measured after the smoothed stabilities are in place, so that the loss belongs to the
    // weights returned.
    result.LogLoss = MeanLoss(weights, questions, options.GuessTerm);
    return result;
}

} // namespace quenlark
