// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/LessonFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quenlark {

struct TExportResult;
struct TChoiceQuestion;

/// A Moodle XML file (UTF-8, LF) of questions as WriteGift takes them: each one a "multichoice"
/// question with single true, its texts in Moodle's plain-text format (shown as written, a
/// line break as one); "#" slots are left out.
TExportResult WriteMoodleXml(std::span<const TLessonQuestion> questions);

/// What a Moodle XML file that WriteMoodleXml writes starts and ends with.
inline constexpr std::string_view kMoodleXmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
inline constexpr std::string_view kMoodleXmlEnd = "</quiz>\n";

/// Appends one question of WriteMoodleXml's file.
/// @param number the question's number in the lesson, its name when it has no text
void AppendMoodleXmlQuestion(std::string &out, const TChoiceQuestion &choices, std::int64_t number);

} // namespace quenlark
