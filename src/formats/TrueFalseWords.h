// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quenlark {

/// A word a question bank writes for true or for false in a true/false question.
struct TTrueFalseSpelling
{
    TQuestionFormat Format;
    std::string_view Word;
    /// The word says true.
    bool True;
    /// The reader takes it in any case of its ASCII letters, and with spaces at its ends.
    bool AnyCase;
};

/// Every word the readers take for true or false: GIFT's answer blocks "{T}", "{TRUE}", "{F}" and
/// "{FALSE}" (exactly so), and the answer texts of Moodle XML's "truefalse" questions, "true" and
/// "false" (as Moodle reads them). The lesson's answers for them are the catalogues'
/// (TTrueFalseWords).
inline constexpr std::array<TTrueFalseSpelling, 6> kTrueFalseSpellings {{
    {TQuestionFormat::Gift, "T", true, false},
    {TQuestionFormat::Gift, "TRUE", true, false},
    {TQuestionFormat::Gift, "F", false, false},
    {TQuestionFormat::Gift, "FALSE", false, false},
    {TQuestionFormat::MoodleXml, "true", true, true},
    {TQuestionFormat::MoodleXml, "false", false, true},
}};

/// Whether word is a word of format's for true (true) or for false (false), as kTrueFalseSpellings
/// holds them; nothing for any other word.
std::optional<bool> TrueFalseOf(TQuestionFormat format, std::string_view word) noexcept;

} // namespace quenlark
