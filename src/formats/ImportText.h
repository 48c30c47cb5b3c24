// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// The files the trainer reads questions from.
enum class TQuestionFormat {
    Lesson,
    Gift,
    Aiken,
};

/// What happened to an item of a GIFT or Aiken file on its way into a lesson. Every kind but
/// TextCut means the item did not become a question.
enum class TImportIssue {
    Description,       ///< text without an answer block
    Essay,             ///< an empty answer block
    ShortAnswer,       ///< answers that are all right, typed in by the learner
    Numerical,         ///< "{#...}"
    Matching,          ///< "=a -> b" pairs
    BadBraces,         ///< "{" without "}", "}" before "{", or a second block
    TooFewAnswers,     ///< Count answers, fewer than two
    TooManyAnswers,    ///< Count answers, more than five
    NoRightAnswer,     ///< no answer marked "=" (GIFT)
    WeightsOnly,       ///< weighted answers, none of them with full credit
    SeveralRight,      ///< Count answers with full credit
    EmptyQuestion,     ///< no question text
    EmptyAnswer,       ///< an answer without text
    WrongAnswerAt,     ///< a wrong answer that starts with "@", which marks the right one in a lesson
    AnswerIsBlankMark, ///< an answer that is exactly "#", an empty slot in a lesson
    NotStarted,        ///< Aiken: an option or ANSWER line outside a question
    NotFinished,       ///< Aiken: a question line while the previous question had no ANSWER line
    UnknownLetter,     ///< Aiken: the ANSWER letter (Detail) names no option; Count options
    EndsUnfinished,    ///< Aiken: the file ends before the question's ANSWER line
    TextCut,           ///< a text of Count bytes keeps its first 200; the question stays
};

struct TImportProblem
{
    TImportIssue Issue;
    /// The line of the file, counted from 1.
    std::int64_t Line;
    std::int64_t Count = 0;
    std::string Detail;

    friend bool operator==(const TImportProblem &, const TImportProblem &) = default;
};

/// The kinds of line end a file of questions showed.
struct TImportLineEnds
{
    bool CrLf = false;
    bool Cr = false;
    bool Lf = false;

    friend bool operator==(const TImportLineEnds &, const TImportLineEnds &) = default;
};

/// Whether the item with this issue was left out of the lesson.
bool IsSkipped(TImportIssue issue) noexcept;

/// What the reader made of a GIFT or Aiken file.
struct TImportResult
{
    TQuestionFormat Format = TQuestionFormat::Gift;
    /// The questions in lesson notation, texts in UTF-8.
    std::vector<TLessonQuestion> Questions;
    /// Items that did not become a question and texts that were cut, in the order of the file.
    std::vector<TImportProblem> Problems;
    /// The encoding the file was read in.
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    TImportLineEnds LineEnds;
    /// Lines of the file.
    std::int64_t LineCount = 0;
};

/// The text of a GIFT or Aiken file as UTF-8, split into lines, with what the file showed.
struct TImportText
{
    std::string Utf8;
    /// Views into Utf8: the lines without their ends. A line ends at CR LF, CR or LF.
    std::vector<std::string_view> Lines;
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    TImportLineEnds LineEnds;
};

/// Reads file bytes: a UTF-8 byte order mark or valid UTF-8 means UTF-8 (a byte sequence that
/// is not UTF-8 after a byte order mark becomes U+FFFD), anything else is Windows-1251.
TImportText DecodeImportText(std::string_view bytes);

/// Text without the spaces, tabs, NULs and vertical tabs at its ends.
std::string_view Trim(std::string_view text) noexcept;

/// Turns the questions and problems of a reader into a result: fills in the file's encoding
/// and line ends and makes every text fit a lesson line (see FitQuestion).
TImportResult MakeResult(TQuestionFormat format, const TImportText &text);

/// Checks an item that has a question text, its answers and the index of the right one, and
/// appends it to result as a lesson question: line breaks in the question become "/", in an
/// answer a space; control characters become spaces; texts over 200 bytes are cut (and
/// reported). Items that a lesson cannot hold are reported and skipped.
/// @param line the item's first line in the file
void AddQuestion(TImportResult &result, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right);

} // namespace quenlark
