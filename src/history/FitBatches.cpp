// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FitBatches.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace quenlark::fsrsfit {

namespace {

/// Longer review sequences than this are left out of the training, as fsrs-rs does.
constexpr std::size_t kMaxSequence = 256;

/// The predictions of a question that are trained: fsrs-rs leaves out longer sequences.
std::size_t TrainedTo(const TQuestionReviews &question) noexcept
{
    // A question's first review has no history to predict from, so a question gives one prediction
    // fewer than its reviews: 300 reviews are cut to 256 and give 255. The subtraction is
    // unsigned, so the question must have at least one review.
    return std::min(question.Reviews.size(), kMaxSequence) - 1;
}

} // namespace

std::vector<TBatch> BatchesByQuestion(const TReviewLog &questions, std::size_t batchSize)
{
    std::vector<std::size_t> order;
    for (std::size_t q = 0; q < questions.size(); ++q)
        if (questions[q].Reviews.size() >= 2)
            order.push_back(q);
    // Stable, so questions of equal length stay in the log's order and the same log always gives
    // the same batches.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return questions[a].Reviews.size() < questions[b].Reviews.size();
    });
    std::vector<TBatch> batches;
    for (const std::size_t q : order) {
        const std::size_t count = TrainedTo(questions[q]);
        // A question is never split: one with more predictions than batchSize gets a batch to
        // itself. With a batchSize of 512, a batch holding 500 closes before a question of 20.
        if (batches.empty() || (batches.back().Predictions > 0 && batches.back().Predictions + count > batchSize))
            batches.emplace_back();
        batches.back().Columns.push_back({q, 1, count});
        batches.back().Predictions += count;
    }
    return batches;
}

std::vector<TBatch> BatchesByLength(const TReviewLog &questions, std::size_t batchSize)
{
    struct TItem
    {
        std::int64_t Day;
        std::size_t Question;
        std::size_t Review;
    };
    std::vector<TItem> items;
    for (std::size_t q = 0; q < questions.size(); ++q)
        for (std::size_t i = 1; i < questions[q].Reviews.size() && i < kMaxSequence; ++i)
            items.push_back({questions[q].Reviews[i].Day, q, i});
    // The order of the two sorts matters: the second is stable, so it keeps the order by day among
    // predictions with the same review index.
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) { return a.Day < b.Day; });
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) { return a.Review < b.Review; });
    std::vector<TBatch> batches;
    // batchSize must be above 0, or the loop would not advance.
    for (std::size_t at = 0; at < items.size(); at += batchSize) {
        TBatch &batch = batches.emplace_back();
        std::map<std::size_t, TColumn> columns;
        for (std::size_t i = at; i < std::min(items.size(), at + batchSize); ++i) {
            // The items are sorted by review index, so a question's predictions within one batch
            // have no gaps: its reviews 2, 3 and 4 become one column, From 2 To 4.
            auto [column, added] =
                columns.try_emplace(items[i].Question, TColumn {items[i].Question, items[i].Review, items[i].Review});
            column->second.From = std::min(column->second.From, items[i].Review);
            column->second.To = std::max(column->second.To, items[i].Review);
            ++batch.Predictions;
        }
        for (const auto &[q, column] : columns)
            batch.Columns.push_back(column);
    }
    return batches;
}

} // namespace quenlark::fsrsfit
