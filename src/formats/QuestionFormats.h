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

/// Reads a GIFT or Aiken file.
TImportResult ReadImport(std::string_view bytes, TQuestionFormat format);

/// The format of a file, from its content: a file named *.qk is always a lesson, and so is a
/// file that reads as a lesson without a problem; then Aiken when an "ANSWER:" line follows an
/// option line, GIFT when an item has an answer block of a GIFT question type; else a lesson.
TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes);

/// Whether path names a lesson file (".qk", in any case): such a file is never read as anything
/// else.
bool IsLessonFileName(std::string_view path) noexcept;

/// The most bytes of a GIFT or Aiken file. Question banks are read whole; a larger file can only
/// be a lesson, and lessons are read through a buffer of a fixed size.
inline constexpr std::int64_t kMaxQuestionBankSize = std::int64_t {64} << 20;

/// Reads the file at path when it is a GIFT or Aiken file; nothing when it is a lesson file
/// (by its name, by its content, or by a size no question bank has), which is then to be read
/// as lessons are. Only a regular file is read.
/// @throws InOutError or Error as TFileSource does.
std::optional<TImportResult> ReadQuestionBankFile(const std::string &path);

/// Why a question of a lesson was left out of a GIFT or Aiken file.
enum class TExportIssue {
    NoRightAnswer,    ///< no answer starts with "@"
    SeveralRight,     ///< Count answers start with "@"
    TooFewAnswers,    ///< fewer than two answers besides the "#" slots
    QuestionTooShort, ///< Aiken: a question of fewer than two characters is not read
    LooksLikeOption,  ///< Aiken: the question starts like an option ("A) ") or an ANSWER line
};

struct TExportProblem
{
    TExportIssue Issue;
    /// The question, counted from 1.
    std::int64_t Question;
    std::int64_t Count = 0;

    friend bool operator==(const TExportProblem &, const TExportProblem &) = default;
};

/// A file made from the questions of a lesson.
struct TExportResult
{
    std::string Bytes;
    /// Questions written.
    std::int64_t Written = 0;
    /// Questions left out, in order.
    std::vector<TExportProblem> Problems;
};

/// The questions of a lesson in UTF-8, answers in the order of its file.
std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table);

/// A GIFT file (UTF-8, CR LF) of UTF-8 lesson questions: "#" slots are left out, "/" in the
/// question becomes "\n", the control characters of GIFT are escaped.
TExportResult WriteGift(std::span<const TLessonQuestion> questions);

/// An Aiken file (UTF-8, CR LF) of UTF-8 lesson questions: "#" slots are left out.
TExportResult WriteAiken(std::span<const TLessonQuestion> questions);

/// A file of the given format: for a lesson, NewLessonFileBytes.
TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format);

} // namespace quenlark
