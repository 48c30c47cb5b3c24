// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quenlark {

/// How a question was answered, as the review schedule grades it: Good when answered right at
/// the first try, Again after any wrong click. Hard and Easy exist in the scheduler's model
/// and bound the intervals of the two, but no answer is graded so.
enum class TFsrsRating : std::int8_t {
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

/// A question's memory state in the Free Spaced Repetition Scheduler (FSRS-6), with its
/// published default parameters, a desired retention of 0.9, whole-day intervals and no
/// learning steps within a day.
struct TFsrsState
{
    /// Days until the chance of recall falls to 0.9.
    double Stability = 0;
    /// 1 (easy) to 10 (hard).
    double Difficulty = 0;
    /// Whole days from this review to the next, at least 1.
    std::int32_t IntervalDays = 0;
};

/// The state after a question's first graded answer.
TFsrsState FsrsFirst(TFsrsRating rating) noexcept;

/// The state after a later graded answer, elapsedDays whole days after the one before (at least 1:
/// a question counts once a day).
TFsrsState FsrsNext(const TFsrsState &state, std::int64_t elapsedDays, TFsrsRating rating) noexcept;

/// The chance, 0 to 1, that a question of that stability is recalled elapsedDays after its last
/// graded answer.
double FsrsRetrievability(double stability, double elapsedDays) noexcept;

} // namespace quenlark
