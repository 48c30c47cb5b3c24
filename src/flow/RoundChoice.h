// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/LessonMemory.h"
#include "history/History.h"
#include "runtime/Random.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quenlark {

/// A round over chosen questions, each once: which questions it shows, in order, and what the
/// history records of it (the round's number and its order mode). Each kind of round chooses its
/// own; the flow runs them all alike.
struct TRoundChoice
{
    std::vector<std::int32_t> Questions;
    std::int32_t Round = 1;
    std::string_view Mode;
};

/// The questions the last lesson or round missed, in a fresh random order: the next repeat.
TRoundChoice MistakesRound(const TLessonMemory &memory, RandomSource &random);
/// The hardest questions given, in a fresh random order: a drill.
TRoundChoice HardestRound(const std::vector<TMissedQuestion> &hardest, RandomSource &random);
/// Every question of a lesson of count questions, in the file's order: a lesson tried from the
/// editor.
TRoundChoice TryRound(std::int32_t count);
/// The count questions a review chose, in its order.
TRoundChoice ReviewRound(std::size_t count);

} // namespace quenlark
