// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace quenlark {

class RandomSource;
class TQuestionDisplay;
class TQuestionTable;
struct TLessonState;

/// Puts the question at index on the screen.
///
/// Shuffles the record's answers, moves the slots without an answer ("#") to the end and
/// stores that order in the table; shows one answer button per answer; writes the question
/// (each record.LineBreak, "/" in a lesson file, a line break) and the answers without their "@" mark; sets
/// state.CorrectSlot to the slot of the marked answer (the last one when several are
/// marked, 0 when none is) and state.CurrentIndex to index.
void rgen(std::int32_t index, TQuestionTable &questions, TLessonState &state, RandomSource &random,
          TQuestionDisplay &display);

} // namespace quenlark
