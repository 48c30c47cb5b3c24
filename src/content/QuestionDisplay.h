// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace quenlark {

/// How an answer label is drawn.
enum class AnswerStyle {
    Bold,
    BoldStruckOut,
};

/// What presenting a question needs of the main window. Texts are lesson bytes in the
/// encoding of the loaded lesson; the window decodes them. Slots are numbered 1 to 5.
class TQuestionDisplay
{
public:
    virtual ~TQuestionDisplay() = default;

    /// The question area.
    virtual void SetQuestionText(std::string_view text) = 0;
    /// The answer texts beside the answer buttons.
    virtual void SetAnswerText(int slot, std::string_view text) = 0;
    virtual void SetAnswerStyle(int slot, AnswerStyle style) = 0;
    /// The answer buttons: a slot without an answer hides its button.
    virtual void SetAnswerButtonVisible(int slot, bool visible) = 0;
};

} // namespace quenlark
