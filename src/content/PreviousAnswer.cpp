// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/PreviousAnswer.h"

#include "content/QuestionTable.h"

#include <algorithm>

namespace quenlark {

namespace {

/// What a slot without an answer shows: two spaces, which look empty.
constexpr std::string_view kBlankAnswerText = "  ";

} // namespace

TPreviousAnswer PresentPreviousAnswer(const TQuestionRecord &record)
{
    TPreviousAnswer shown;
    shown.QuestionText = record.QuestionText;
    std::replace(shown.QuestionText.begin(), shown.QuestionText.end(), record.LineBreak, '\r');

    for (std::size_t k = 0; k < shown.Answers.size(); ++k) {
        std::string_view text = record.Answers[k] == kBlankSlot ? kBlankAnswerText : record.Answers[k];
        // A later marked slot overrides an earlier one.
        if (IsMarkedAnswer(text)) {
            text.remove_prefix(1);
            shown.MarkedSlot = static_cast<int>(k) + 1;
        }
        shown.Answers[k] = text;
    }
    return shown;
}

} // namespace quenlark
