// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/LessonFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

class TQuestionTable;

/// Reads a GIFT file (the question format of Moodle): multiple-choice and true/false items
/// become questions, everything else is reported with its line.
TImportResult ReadGift(std::string_view bytes);

/// Reads an Aiken file: a question line, options "A) " or "A. ", and "ANSWER: X".
TImportResult ReadAiken(std::string_view bytes);

/// Reads a GIFT, Aiken or Moodle XML file.
TImportResult ReadImport(std::string_view bytes, TQuestionFormat format);

/// The format of a file: a file named *.qk is always a lesson, *.gift GIFT and *.xml Moodle
/// XML; any other file by its content: Moodle XML when it starts as one, a lesson when it reads
/// as one without a problem, Aiken when it has an option line and an "ANSWER:" line (in any
/// case), GIFT when a line starts with a title "::name::" or an item has an answer block of a
/// GIFT question type; else a lesson.
TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes);

/// The format a file's name stands for: ".qk" a lesson, ".gift" GIFT, ".xml" Moodle XML (in
/// any case); nothing for any other name.
std::optional<TQuestionFormat> FormatOfName(std::string_view path) noexcept;

/// Whether path names a lesson file (".qk", in any case): such a file is never read as anything
/// else.
bool IsLessonFileName(std::string_view path) noexcept;

/// The most bytes of a question bank told by its content. Question banks are read whole; a
/// larger file without a bank's name can only be a lesson, and lessons are read through a
/// buffer of a fixed size.
inline constexpr std::int64_t kMaxQuestionBankSize = std::int64_t {64} << 20;

/// Reads the file at path when it is a question bank; nothing when it is a lesson file (by its
/// name, by its content, or, unless its name is .gift or .xml, by a size no question bank has),
/// which is then to be read as lessons are. Only a regular file is read.
/// @throws InOutError or Error as TFileSource does.
std::optional<TImportResult> ReadQuestionBankFile(const std::string &path);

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

/// A lesson question as the question banks see it: the answers without the "#" slots and
/// without empty ones, one of them right.
struct TChoiceQuestion
{
    std::string Question;
    std::vector<std::string> Answers;
    std::size_t Right = 0;
    /// The lesson's answer slot (1 to 5) of each answer.
    std::vector<std::int64_t> Slots;
};

/// The choices of a question (texts, see WriteGift), or nothing (and a problem for question
/// number) when it has no right answer, several, or fewer than two answers. The texts come
/// trimmed: spaces at the ends of a text and an answer without text are left out, and named.
std::optional<TChoiceQuestion> ExportChoices(const TLessonQuestion &question, std::int64_t number,
                                             std::vector<TExportProblem> &problems);

/// The questions of a lesson as texts in UTF-8, answers in the order of its file: a line break
/// of a question (the table's "/", see TQuestionTable::LineBreak) is "\n".
std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table);

/// A GIFT file (UTF-8, CR LF) of questions whose texts are UTF-8, in lesson notation but for a
/// line break of a question, which is "\n" (a "/" is a slash): "#" slots are left out, the
/// line breaks written "\n", the control characters of GIFT escaped.
TExportResult WriteGift(std::span<const TLessonQuestion> questions);

/// An Aiken file (UTF-8, CR LF) of the same texts: "#" slots are left out, a question's line
/// breaks become spaces.
TExportResult WriteAiken(std::span<const TLessonQuestion> questions);

/// A lesson file of the same texts (NewLessonFile); every question is written, and the texts it
/// cut and the slashes that became line breaks are named.
TExportResult WriteLesson(std::span<const TLessonQuestion> questions);

/// A file of the given format: for a lesson, NewLessonFile, whose changes are named.
TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format);

} // namespace quenlark
