// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark {

struct TChoiceQuestion;

/// What a Moodle XML file that WriteMoodleXml writes starts and ends with.
inline constexpr std::string_view kMoodleXmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
inline constexpr std::string_view kMoodleXmlEnd = "</quiz>\n";

/// Appends one question of WriteMoodleXml's file.
/// @param number the question's number in the lesson, its name when it has no text
void AppendMoodleXmlQuestion(std::string &out, const TChoiceQuestion &choices, std::int64_t number);

} // namespace quenlark
