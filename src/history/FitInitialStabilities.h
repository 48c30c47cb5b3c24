// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/FsrsEvaluation.h"

#include <array>
#include <optional>

namespace quenlark::fsrsfit {

/// fsrs-rs's smoothing of the four initial stabilities (indexed by first rating, 1 to 4; 0
/// unused): a worse first rating never more stable than a better one (the rating seen more often
/// wins), and the ratings never seen filled in from those seen by its fixed ratios.
std::array<double, 4> SmoothAndFill(std::array<std::optional<double>, 5> s, const std::array<double, 5> &counts);

/// The initial stabilities w0 to w3 and how many questions began with each rating.
struct TInitial
{
    std::array<double, 4> Stabilities;
    std::array<double, 5> Counts;
};

/// The search for the initial stabilities, as fsrs-rs's parameter initialisation: for each first
/// rating, the stability whose forgetting curve (with the default decay) best fits the share right
/// at the second review, by the interval before it, smoothed and filled in (SmoothAndFill).
/// Nothing when no question has a second review.
std::optional<TInitial> InitialStabilities(const TReviewLog &questions, double averageRecall, bool guessTerm);

} // namespace quenlark::fsrsfit
