// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "content/LessonFormat.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// One question as a lesson file holds it: the question line and the five answer lines, as
/// bytes in the lesson's encoding. An answer that starts with "@" is the right one, an answer
/// that is exactly "#" an empty slot, and a "/" in the question starts a new line on screen.
struct TLessonQuestion
{
    std::string Question;
    std::array<std::string, kAnswerSlots> Answers;

    friend bool operator==(const TLessonQuestion &, const TLessonQuestion &) = default;
};

/// How a lesson file is written: the encoding its texts are in, whether it starts with the
/// UTF-8 byte order mark, and the bytes that end each line.
struct TLessonFileStyle
{
    TextEncoding Encoding = TextEncoding::Windows1251;
    bool ByteOrderMark = false;
    std::string LineEnd = "\r\n";
};

/// The bytes of a lesson file that holds questions, six lines each, every line (the last one
/// too) ended by style.LineEnd. The texts are written as they are: they must already be in
/// style.Encoding.
std::string LessonFileBytes(std::span<const TLessonQuestion> questions, const TLessonFileStyle &style);

/// UTF-8 questions in Windows-1251; nothing when a character has no byte there.
std::optional<std::vector<TLessonQuestion>> ToWindows1251(std::span<const TLessonQuestion> utf8Questions);

/// A new lesson file of UTF-8 questions: in Windows-1251 when every character has a byte there
/// (the file then also works with trainers that read nothing else), otherwise in UTF-8 with a
/// byte order mark; CR LF line ends.
std::string NewLessonFileBytes(std::span<const TLessonQuestion> utf8Questions);

class TByteSource;
struct TLessonReport;

/// Hands each question of a lesson file to question as the trainer reads it (texts cut at 200
/// bytes, a group cut short by the end of the file with empty lines), in UTF-8, one after
/// another: the questions a question table of the file holds, in the file's order, without
/// holding them.
/// @param checked the report of a check of the same bytes, whose encoding and line ends are taken.
/// @throws what the source throws.
void ReadLessonQuestions(TByteSource &source, const TLessonReport &checked,
                         const std::function<void(TLessonQuestion &&)> &question);

} // namespace quenlark
