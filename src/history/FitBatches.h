// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/FsrsEvaluation.h"

#include <cstddef>
#include <vector>

namespace quenlark::fsrsfit {

/// Predictions From to To (review indexes) of one question, computed in one pass.
struct TColumn
{
    std::size_t Question;
    std::size_t From;
    std::size_t To;
};

/// The predictions of one step of the training.
struct TBatch
{
    std::vector<TColumn> Columns;
    std::size_t Predictions = 0;
};

/// Whole questions, the shortest first, packed up to batchSize predictions a batch, as fsrs-rs
/// batches a card's reviews when it knows the cards: each question's states computed once.
std::vector<TBatch> BatchesByQuestion(const TReviewLog &questions, std::size_t batchSize);

/// Each prediction on its own, ordered by the length of the history before it (in time order
/// within one length) and cut into batches of batchSize, as fsrs-rs batches reviews it knows
/// no cards of. A question's predictions in one batch are next to each other.
std::vector<TBatch> BatchesByLength(const TReviewLog &questions, std::size_t batchSize);

} // namespace quenlark::fsrsfit
