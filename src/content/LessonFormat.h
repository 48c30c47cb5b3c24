// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape of a lesson file, for every part that reads or writes one: groups of six lines,
// a question line and five answer lines; texts that keep their first 200 bytes; "#" for an
// empty answer slot and "@" before the right answer. The text ends at the first byte 26
// (kEndMark, with the text file's other rules in runtime/TextFile.h).

#include <cstddef>
#include <string_view>

namespace quenlark {

/// The lines of one question in the file: the question, then its answers.
inline constexpr int kGroupLines = 6;

/// The answer lines of a question, slots 1 to 5.
inline constexpr int kAnswerSlots = kGroupLines - 1;

/// The most bytes a question or answer text keeps; the rest of its line is dropped.
inline constexpr std::size_t kMaxTextLength = 200;

/// An answer line that is exactly this text marks a slot without an answer.
inline constexpr std::string_view kBlankSlot = "#";

/// The most answer slots a question may leave blank.
inline constexpr int kMaxBlanks = 3;

/// In a question, the notation of a line break on screen.
inline constexpr char kLineBreak = '/';

/// The first byte of the right answer's line.
inline constexpr char kRightMark = '@';

/// Whether an answer line is marked as the right answer.
constexpr bool IsMarkedAnswer(std::string_view answer) noexcept
{
    return !answer.empty() && answer.front() == kRightMark;
}

} // namespace quenlark
