// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "content/LessonFormat.h"
#include "content/Utf8Validator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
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

/// What writing a text of another format into a lesson line changed.
enum class TLessonChangeKind {
    TextCut,     ///< the text took Count bytes in the file's encoding; its first 200 are kept
    SlashBreaks, ///< Count "/" of the question become line breaks, which "/" writes in a lesson
};

struct TLessonChange
{
    TLessonChangeKind Kind;
    /// The question, counted from 0 in the order given.
    std::size_t Question = 0;
    /// 0 for the question line, 1 to 5 for the answer slots.
    std::size_t Text = 0;
    std::int64_t Count = 0;

    friend bool operator==(const TLessonChange &, const TLessonChange &) = default;
};

/// A lesson file made of questions of another format, and what it changed in their texts.
struct TNewLessonFile
{
    std::string Bytes;
    TextEncoding Encoding = TextEncoding::Windows1251;
    /// In the order of the questions, the question line before its answers.
    std::vector<TLessonChange> Changes;
};

/// How many bytes of a UTF-8 text a lesson line in encoding keeps: its first 200 bytes there
/// (in Windows-1251 a character is one byte), never half a character, and then no space at the
/// end, as a whole text has none; a question's line break ("\n") at the end goes too.
std::size_t LessonCutLength(std::string_view utf8, TextEncoding encoding, bool question) noexcept;

/// Thrown when a lesson written in Windows-1251 cannot stay so: a character has no byte there,
/// or the bytes would be read back as UTF-8. The lesson must be written again from its start in
/// UTF-8.
struct TLessonNeedsUtf8 final : std::exception
{
    const char *what() const noexcept override { return "the lesson is written again in UTF-8"; }
};

/// Writes the lines of a new lesson file question by question, as NewLessonFile does, without
/// holding the file: each text cut to the 200 bytes a line keeps in the encoding, a question's
/// line break ("\n") written as lineBreak, every change named.
class TLessonWriter final
{
public:
    TLessonWriter(TextEncoding encoding, char lineBreak) noexcept;

    /// What the file starts with: UTF-8's byte order mark, or nothing.
    std::string_view Start() const noexcept;
    /// Appends the question's lines to out and what they changed to changes, as question index.
    /// @throws TLessonNeedsUtf8 in Windows-1251 when a character of the texts has no byte there;
    ///         out and changes are then as they were.
    void Add(const TLessonQuestion &texts, std::size_t index, std::string &out, std::vector<TLessonChange> &changes);
    /// After the last question.
    /// @throws TLessonNeedsUtf8 in Windows-1251 when the trainer would read the bytes written as
    ///         UTF-8 (see SplitLessonText).
    void Finish();

private:
    TextEncoding m_encoding;
    char m_lineBreak;
    TUtf8Validator m_validator;
    /// The first bytes written, enough to see a byte order mark.
    std::string m_head;
};

/// A new lesson file of UTF-8 texts in which a line break of a question is "\n" and a "/" is a
/// slash: in Windows-1251 when every character has a byte there (the file then also works with
/// trainers that read nothing else) and the trainer does not read those bytes as UTF-8 (see
/// SplitLessonText), otherwise in UTF-8 with a byte order mark; CR LF line ends.
/// Each text is cut to the 200 bytes a line keeps in that encoding. A question's line break is
/// written as lineBreak: a lesson file writes "/", so every slash of a question then becomes a
/// line break too, and is named; a lesson made only for the trainer may break lines with
/// another byte (see TQuestionTable::SetLineBreak) and keep its slashes.
TNewLessonFile NewLessonFile(std::span<const TLessonQuestion> texts, char lineBreak = kLineBreak);

/// The line break of a lesson that the trainer makes of another format's questions to run them:
/// a byte no such text holds (their control characters are spaces by then).
inline constexpr char kTrainerLineBreak = '\v';

class TByteSource;
struct TLessonReport;

/// Hands each question of a lesson file to question as the trainer reads it (texts cut at 200
/// bytes, a group cut short by the end of the file with empty lines), in UTF-8 with a question's
/// line break "\n" (as NewLessonFile takes them), one after
/// another: the questions a question table of the file holds, in the file's order, without
/// holding them.
/// @param checked the report of a check of the same bytes, whose encoding and line ends are taken.
/// @throws what the source throws.
void ReadLessonQuestions(TByteSource &source, const TLessonReport &checked,
                         const std::function<void(TLessonQuestion &&)> &question);

} // namespace quenlark
