// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace quenlark {

/// The lesson-wide variables: zero or empty when the program starts.
/// The order in which a lesson from the settings asks its questions.
enum class TOrderMode {
    NotSet, ///< the settings have named none yet: no question is asked
    Random, ///< drawn at random (a first settings line "true")
    File,   ///< in file order (a first settings line "false")
};

struct TLessonState
{
    /// Questions that the last opened lesson file filled.
    std::int32_t QuestionCount = 0;
    /// Slot 1 to 5 that holds the right answer of the question on screen; 0 when it has none.
    std::int32_t CorrectSlot = 0;
    /// Index of the question on screen.
    std::int32_t CurrentIndex = 0;
    /// Index of the question last answered right.
    std::int32_t PrevIndex = 0;
    /// Next question index in file order.
    std::int32_t SeqIndex = 0;
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
    /// Always RightCount + WrongCount.
    std::int32_t AttemptCount = 0;
    /// The configured number of questions as last read, and the countdown of a running lesson.
    std::int32_t RemainingCount = 0;

    /// The order the settings last named; NotSet until they have once named one.
    TOrderMode OrderMode = TOrderMode::NotSet;
    /// The first line of the settings file as read, cut to its first MiB (no word is that long).
    std::string RandomFlag;
    /// The settings file's full path, formed afresh by each settings operation.
    std::string SettingsPath;
};

} // namespace quenlark
