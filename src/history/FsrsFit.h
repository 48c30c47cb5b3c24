// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Fsrs.h"
#include "history/FsrsEvaluation.h"
#include "history/History.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

namespace quenlark {

/// First-of-the-day reviews the history holds before the trainer fits the parameters.
inline constexpr std::size_t kMinFitReviews = 400;

/// How the predictions are cut into batches.
enum class TFitBatches : std::uint8_t {
    /// Whole questions a batch (fsrs-rs given the cards' ids): each question's states are computed
    /// once a batch, so an epoch costs one pass over the reviews.
    ByQuestion,
    /// Each prediction on its own, by the length of its history (fsrs-rs given no cards' ids, as
    /// through its npm package): an epoch costs a pass per prediction.
    ByLength
};

/// How a fit runs. The defaults are fsrs-rs's own (compute_parameters with short-term memory
/// off): five epochs of Adam at a learning rate of 0.04 annealed by a cosine, batches of about
/// 512 predictions, an L2 pull towards the starting parameters of weight 1.
struct TFitOptions
{
    /// The likelihood of a right first click is R + (1 - R) / k where k is known: a learner who
    /// forgot still clicks right one time in k. Off: R alone, as fsrs-rs fits flashcards.
    bool GuessTerm = true;
    int Epochs = 5;
    std::size_t BatchSize = 512;
    double LearningRate = 0.04;
    double Gamma = 1.0;
    std::uint64_t Seed = 2023;
    TFitBatches Batches = TFitBatches::ByQuestion;
    /// Fewer first-of-the-day reviews than this keep the defaults.
    std::size_t MinReviews = kMinFitReviews;
};

enum class TFitOutcome : std::uint8_t {
    /// The parameters were trained on the reviews.
    Fitted,
    /// Too few reviews to train: only the initial stabilities were fitted (fsrs-rs does the same
    /// below 64 predictions, or when no question has a third review).
    InitialOnly,
    /// Too few reviews for any fit: the defaults are kept.
    TooFew,
    /// The stop token asked for a stop; the parameters are the defaults.
    Stopped
};

struct TFitResult
{
    TFitOutcome Outcome = TFitOutcome::TooFew;
    TFsrsWeights Weights = DefaultFsrsWeights();
    /// The mean log loss of the result on the predictions it was fitted on (unweighted).
    double LogLoss = 0;
    /// First-of-the-day reviews in the input.
    std::size_t Reviews = 0;
};

/// Whether a history of `reviews` first-of-the-day reviews is fitted now: once it reaches
/// kMinFitReviews, and again each time it has grown by a fifth since the last fit.
bool FitWanted(std::size_t reviews, std::optional<std::size_t> lastFittedOn) noexcept;

/// Number of first-of-the-day reviews in `questions`.
std::size_t CountReviews(const TReviewLog &questions) noexcept;

/// Fits FSRS-6's parameters to the reviews as fsrs-rs does: the initial stabilities by a search
/// on each first rating's second reviews, then the rest by Adam on the binary cross-entropy of
/// "right at the first try", within fsrs-rs's clamps. Checks `stop` between two batches.
TFitResult FitFsrs(const TReviewLog &questions, const TFitOptions &options, std::stop_token stop = {});

/// fsrs-rs's clamps on the parameters (one relearning step, short-term memory off).
void ClampWeights(TFsrsWeights &weights) noexcept;

} // namespace quenlark
