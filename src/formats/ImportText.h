// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// The files the trainer reads questions from.
enum class TQuestionFormat {
    Lesson,
    Gift,
    Aiken,
    MoodleXml,
};

/// What happened to an item of a GIFT, Aiken or Moodle XML file on its way into a lesson. Every
/// kind that IsSkipped names means the item did not become a question; the others name a text
/// the question changed on its way, or a line that was passed over.
enum class TImportIssue {
    Description,        ///< text without an answer block
    Essay,              ///< an empty answer block
    ShortAnswer,        ///< answers that are all right, typed in by the learner
    Numerical,          ///< "{#...}"
    Matching,           ///< "=a -> b" pairs
    BadBraces,          ///< "{" without "}", "}" before "{", or a second block
    TooFewAnswers,      ///< Count answers, fewer than two
    TooManyAnswers,     ///< Count answers, more than five
    NoRightAnswer,      ///< no answer marked "=" (GIFT)
    WeightsOnly,        ///< weighted answers, none of them with full credit
    SeveralRight,       ///< Count answers with full credit
    EmptyQuestion,      ///< no question text
    EmptyAnswer,        ///< an answer without text
    WrongAnswerAt,      ///< a wrong answer that starts with "@", which marks the right one in a lesson
    AnswerIsBlankMark,  ///< an answer that is exactly "#", an empty slot in a lesson
    NotStarted,         ///< Aiken: an option or ANSWER line outside a question
    NotFinished,        ///< Aiken: a question line while the previous question had no ANSWER line
    UnknownLetter,      ///< Aiken: the ANSWER letter (Detail) names no option; Count options
    EndsUnfinished,     ///< Aiken: the file ends before the question's ANSWER line
    TextCut,            ///< a text of Count bytes (in the lesson's encoding) keeps its first 200; the question stays
    OtherType,          ///< Moodle XML: a question of the type named in Detail
    MultipleSelect,     ///< Moodle XML: a multichoice question that takes several answers
    EmptyAnswerDropped, ///< an answer without text was left out, as Moodle leaves it out; the question stays
    PartialCredit,      ///< Moodle XML: an answer of partial credit is a wrong answer in the lesson
    XmlError,           ///< Moodle XML: the file is not well-formed XML from here on (Detail: libxml2's words)
    AnswerBreakToSpace, ///< an answer's line breaks became spaces, as an answer is one line
    UnknownEntity,      ///< HTML: Count entities of no known name, the first Detail, stay as written
    SlashBreaks,        ///< a lesson file written of the question: Count "/" become line breaks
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
    /// The questions in lesson notation, texts in UTF-8, but for a line break of a question,
    /// which is "\n" (a "/" is a slash), and a text's length, which has no limit (a lesson file
    /// cuts it, see NewLessonFile).
    std::vector<TLessonQuestion> Questions;
    /// The line of the file each question starts on, counted from 1.
    std::vector<std::int64_t> QuestionLines;
    /// Items that did not become a question and texts that were cut, in the order of the file.
    std::vector<TImportProblem> Problems;
    /// The encoding the file was read in.
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false;
    /// The file was UTF-16 (with its byte order mark), read as UTF-8.
    bool Utf16 = false;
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
    /// The file was UTF-16 (with its byte order mark), read as UTF-8.
    bool Utf16 = false;
    TImportLineEnds LineEnds;
};

/// Reads file bytes: a UTF-16 byte order mark (either byte order) means UTF-16, whose unpaired
/// surrogates and odd last byte become U+FFFD; a UTF-8 byte order mark or valid UTF-8 means UTF-8 (a byte sequence that
/// is not UTF-8 after a byte order mark becomes U+FFFD), anything else is Windows-1251.
TImportText DecodeImportText(std::string_view bytes);

/// Text without the spaces, tabs, NULs and vertical tabs at its ends.
std::string_view Trim(std::string_view text) noexcept;

/// Turns the questions and problems of a reader into a result: fills in the file's encoding
/// and line ends and makes every text fit a lesson line (see FitQuestion).
TImportResult MakeResult(TQuestionFormat format, const TImportText &text);

/// Checks an item that has a question text, its answers and the index of the right one, and
/// appends it to result as a lesson question: line breaks in the question stay "\n", in an
/// answer they become a space (reported); control characters become spaces. Items that a lesson
/// cannot hold are reported and skipped.
/// @param line the item's first line in the file
void AddQuestion(TImportResult &result, std::int64_t line, std::string_view question,
                 const std::vector<std::string> &answers, std::size_t right);

/// The changes that writing an import's questions into a lesson file made (NewLessonFile), named
/// among its problems at the lines of their questions (questionLines, see
/// TImportResult::QuestionLines); the problems stay in the order of the file.
void AddLessonChanges(std::vector<TImportProblem> &problems, std::span<const std::int64_t> questionLines,
                      std::span<const TLessonChange> changes);

} // namespace quenlark
