// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/LessonFormat.h"

#include <array>
#include <string>
#include <string_view>

namespace quenlark {

struct TQuestionRecord;

/// A record as the previous-answer window shows it. Texts are lesson bytes.
struct TPreviousAnswer
{
    /// The question with each line break of the record ("/" in a lesson file) a CR; nothing appended.
    std::string QuestionText;
    /// Slots 1 to 5 at indices 0 to 4: two spaces for a slot without an answer ("#"),
    /// otherwise the slot's text without its "@" mark.
    std::array<std::string_view, kAnswerSlots> Answers;
    /// The last slot (1 to 5) whose text starts with "@"; 0 when none does.
    int MarkedSlot = 0;
};

/// How the previous-answer window shows record. The record itself is not changed: the
/// answer texts view into it.
TPreviousAnswer PresentPreviousAnswer(const TQuestionRecord &record);

} // namespace quenlark
