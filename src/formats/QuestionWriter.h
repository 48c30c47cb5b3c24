// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ChoiceQuestion.h"
#include "formats/ImportText.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// Why a question of a lesson was left out of a GIFT, Aiken or Moodle XML file, or what writing
/// it changed. Every kind from TextCut on is a change of a text that was written; the others
/// mean the question was left out.
enum class TExportIssue {
    NoRightAnswer,      ///< no answer starts with "@"
    SeveralRight,       ///< Count answers start with "@"
    TooFewAnswers,      ///< fewer than two answers besides the "#" slots
    QuestionTooShort,   ///< Aiken: a question of fewer than two characters is not read
    LooksLikeOption,    ///< Aiken: the question starts like an option ("A) ") or an ANSWER line
    TextCut,            ///< lesson: the text took Count bytes in the file's encoding; its first 200 are kept
    SlashBreaks,        ///< lesson: Count "/" of the question become line breaks
    EmptyAnswerDropped, ///< an answer without text is left out, as the formats read none
    Trimmed,            ///< the spaces at the ends of the text go, as the formats keep none
    BreakToSpace,       ///< Aiken: the question's line breaks become spaces, as a question is one line
    ControlToSpace,     ///< Count control characters (but for a question's line break) become spaces
    NotACharacter,      ///< Count bytes that are no UTF-8, or in XML the noncharacters U+FFFE and U+FFFF, become U+FFFD
    EndBreaksDropped, ///< Count line breaks (a lesson's "/") at the ends of the question go, as a bank reads none there
};

/// Whether a question with this issue was left out; otherwise it was written, changed.
bool IsLeftOut(TExportIssue issue) noexcept;

struct TExportProblem
{
    TExportIssue Issue;
    /// The question, counted from 1.
    std::int64_t Question;
    std::int64_t Count = 0;
    /// The text the change is in: 0 for the question, 1 to 5 for its answer slots in the lesson.
    std::int64_t Text = 0;
    /// The line of the input the question starts on; 0 when the writer was not told.
    std::int64_t Line = 0;

    friend bool operator==(const TExportProblem &, const TExportProblem &) = default;
};

/// A file made from the questions of a lesson.
struct TExportResult
{
    std::string Bytes;
    /// Questions written.
    std::int64_t Written = 0;
    /// Questions left out and texts changed, in the order of the questions.
    std::vector<TExportProblem> Problems;
};

/// The choices of a question (texts, see WriteGift), or nothing (and a problem for question
/// number) when it has no right answer, several, or fewer than two answers. The texts come
/// trimmed: spaces at the ends of a text and an answer without text are left out, and named.
std::optional<TChoiceQuestion> ExportChoices(const TLessonQuestion &question, std::int64_t number,
                                             std::vector<TExportProblem> &problems);

/// A GIFT file (UTF-8, CR LF) of questions whose texts are UTF-8, in lesson notation but for a
/// line break of a question, which is "\n" (a "/" is a slash): "#" slots are left out, the
/// line breaks written "\n", the control characters of GIFT escaped. A tab or other control
/// character becomes a space and a byte that is no UTF-8 U+FFFD, each named (ControlToSpace,
/// NotACharacter), as in every bank; in Moodle XML so do U+FFFE and U+FFFF, which XML forbids.
TExportResult WriteGift(std::span<const TLessonQuestion> questions);

/// An Aiken file (UTF-8, CR LF) of the same texts: "#" slots are left out, a question's line
/// breaks become spaces; characters as in WriteGift.
TExportResult WriteAiken(std::span<const TLessonQuestion> questions);

/// A Moodle XML file (UTF-8, LF) of questions as WriteGift takes them: each one a "multichoice"
/// question with single true, its texts in Moodle's plain-text format (shown as written, a
/// line break as one); "#" slots are left out.
TExportResult WriteMoodleXml(std::span<const TLessonQuestion> questions);

/// A lesson file of the same texts (NewLessonFile); every question is written, and the texts it
/// cut and the slashes that became line breaks are named.
TExportResult WriteLesson(std::span<const TLessonQuestion> questions);

/// A file of the given format: for a lesson, NewLessonFile, whose changes are named.
TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format);

/// Writes UTF-8 lesson questions one after another as a file of the given format, each piece
/// of the file to output as it is made: WriteQuestions of all of them, without holding them.
class TQuestionWriter final
{
public:
    using TOutput = std::function<void(std::string_view)>;

    /// @param lessonInUtf8 a lesson is written in UTF-8 with a byte order mark; otherwise in
    ///        Windows-1251, and TLessonNeedsUtf8 is thrown when it cannot stay so (see
    ///        TLessonWriter).
    /// @param problemsKept how many export problems are kept; all of them are counted.
    /// @param lineBreak what a lesson writes for a question's line break (see NewLessonFile).
    TQuestionWriter(TQuestionFormat format, TOutput output, bool lessonInUtf8, std::size_t problemsKept,
                    char lineBreak = kLineBreak);

    /// Writes the question (or counts it as left out); its problems name line, the line of the
    /// input it starts on (0: none, the question's number names it).
    /// @throws TLessonNeedsUtf8 as above; what output throws.
    void Add(const TLessonQuestion &question, std::int64_t line = 0);
    /// Writes the end of the file.
    /// @throws TLessonNeedsUtf8 as above; what output throws.
    void Finish();

    std::int64_t Written() const noexcept { return m_written; }
    std::int64_t ProblemCount() const noexcept { return m_problemCount; }
    /// The problems that are questions left out (see IsLeftOut); the others are texts changed.
    std::int64_t LeftOutCount() const noexcept { return m_leftOutCount; }
    /// The first problems, as many as kept.
    const std::vector<TExportProblem> &Problems() const noexcept { return m_problems; }

private:
    TQuestionFormat m_format;
    TOutput m_output;
    bool m_utf8;
    std::size_t m_kept;
    TLessonWriter m_lesson;
    std::vector<TLessonChange> m_changes;
    std::string m_bytes;
    std::int64_t m_number = 0;
    std::int64_t m_written = 0;
    std::int64_t m_problemCount = 0;
    std::int64_t m_leftOutCount = 0;
    std::vector<TExportProblem> m_problems;
};

} // namespace quenlark
