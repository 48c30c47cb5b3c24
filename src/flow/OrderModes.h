// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace quenlark {

/// The order mode a history records for a round over the last lesson's mistakes, and for a
/// drill of the most missed questions.
inline constexpr std::string_view kMistakesOrder = "Mistakes";
inline constexpr std::string_view kHardestOrder = "Hardest";
/// The order mode a history records for a review of the questions due today.
inline constexpr std::string_view kReviewOrder = "Review";

/// The order mode a history records for a lesson tried from the editor: every question once, in
/// the file's order.
inline constexpr std::string_view kTryOrder = "Try";

} // namespace quenlark
