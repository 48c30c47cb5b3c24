// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace quenlark {

// The two answers that an imported true/false question gets. They are lesson content, not
// words of the interface: they are written into the lesson, in the language of its learners.
// This is the one core file that holds Cyrillic text.

/// The answer "true", in UTF-8.
inline constexpr std::string_view kTrueAnswer = "Верно";
/// The answer "false", in UTF-8.
inline constexpr std::string_view kFalseAnswer = "Неверно";

} // namespace quenlark
