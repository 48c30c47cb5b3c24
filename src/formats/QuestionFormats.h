// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

class TByteSource;
class TQuestionTable;

/// Reads a GIFT file (the question format of Moodle): multiple-choice and true/false items
/// become questions, everything else is reported with its line.
TImportResult ReadGift(std::string_view bytes);

/// Reads an Aiken file: a question line, options "A) " or "A. ", and "ANSWER: X".
TImportResult ReadAiken(std::string_view bytes);

/// Reads a GIFT, Aiken or Moodle XML file.
TImportResult ReadImport(std::string_view bytes, TQuestionFormat format);

/// ReadGift, ReadAiken and ReadImport of the bytes of source: each question and problem goes to
/// sink as it is read, and nothing of the file is kept but the item being read.
/// @throws what the source throws.
/// windows1251: an earlier reading found that the file is no UTF-8 (see ReadImportLines).
TImportFacts ReadGift(TByteSource &source, TImportSink &sink, bool windows1251 = false);
TImportFacts ReadAiken(TByteSource &source, TImportSink &sink, bool windows1251 = false);
TImportFacts ReadImport(TByteSource &source, TQuestionFormat format, TImportSink &sink, bool windows1251 = false);

/// Hands each item of a GIFT text (its lines between blank lines, without comments and category
/// lines, joined by LF) to item with its first line.
/// Each line goes to line first, as it comes.
void ForEachGiftItem(TByteSource &source, const std::function<void(std::int64_t, const std::string &)> &item,
                     const std::function<void(std::string_view)> &line);

/// Whether a GIFT item has an answer block of a GIFT question type (choices, true/false,
/// numerical, matching): what its texts hold does not matter.
bool ShowsGiftAnswerBlock(const std::string &item);

/// The format of a file: a file named *.qk is always a lesson, *.gift GIFT and *.xml Moodle
/// XML; any other file by its content: Moodle XML when it starts as one, a lesson when it reads
/// as one without a problem, Aiken when it has an option line and an "ANSWER:" line (in any
/// case), GIFT when a line starts with a title "::name::" or an item has an answer block of a
/// GIFT question type; else a lesson.
TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes);

/// DetectFormat of the bytes of source, read in pieces (a few passes at most, none of them a
/// reading of the questions), the source rewound at the end.
/// @throws what the source throws.
TQuestionFormat DetectFormat(std::string_view path, TByteSource &source);

/// The format a file's name stands for: ".qk" a lesson, ".gift" GIFT, ".xml" Moodle XML (in
/// any case); nothing for any other name.
std::optional<TQuestionFormat> FormatOfName(std::string_view path) noexcept;

/// Whether path names a lesson file (".qk", in any case): such a file is never read as anything
/// else.
bool IsLessonFileName(std::string_view path) noexcept;

/// The most bytes of a question bank told by its content: a larger file without a bank's name
/// can only be a lesson.
inline constexpr std::int64_t kMaxQuestionBankSize = std::int64_t {64} << 20;

/// Reads the file at path when it is a question bank; nothing when it is a lesson file (by its
/// name, by its content, or, unless its name is .gift or .xml, by a size no question bank has),
/// which is then to be read as lessons are. Only a regular file is read.
/// @throws InOutError or Error as TFileSource does.
std::optional<TImportResult> ReadQuestionBankFile(const std::string &path);

class TFileSource;

/// The format of the question bank that source, the file at path, holds; nothing for a lesson
/// file (as ReadQuestionBankFile tells it). The source is rewound.
/// @throws what the source throws.
std::optional<TQuestionFormat> QuestionBankFormat(const std::string &path, TFileSource &source);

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

/// A lesson question as the question banks see it: the answers without the "#" slots, one of
/// them right.
struct TChoiceQuestion
{
    std::string Question;
    std::vector<std::string> Answers;
    std::size_t Right = 0;
};

/// The choices of a lesson question, or nothing (and a problem for question number) when it
/// has no right answer, several, or fewer than two answers.
std::optional<TChoiceQuestion> ExportChoices(const TLessonQuestion &question, std::int64_t number,
                                             std::vector<TExportProblem> &problems);

/// The questions of a lesson in UTF-8, answers in the order of its file.
std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table);

/// A GIFT file (UTF-8, CR LF) of UTF-8 lesson questions: "#" slots are left out, "/" in the
/// question becomes "\n", the control characters of GIFT are escaped.
TExportResult WriteGift(std::span<const TLessonQuestion> questions);

/// An Aiken file (UTF-8, CR LF) of UTF-8 lesson questions: "#" slots are left out.
TExportResult WriteAiken(std::span<const TLessonQuestion> questions);

/// A file of the given format: for a lesson, NewLessonFileBytes.
TExportResult WriteQuestions(std::span<const TLessonQuestion> questions, TQuestionFormat format);

/// Thrown by TQuestionWriter when a lesson written in Windows-1251 gets a character that has no
/// byte there: the lesson must be written again from its start in UTF-8.
struct TLessonNeedsUtf8
{};

/// Writes UTF-8 lesson questions one after another as a file of the given format, each piece
/// of the file to output as it is made: WriteQuestions of all of them, without holding them.
class TQuestionWriter final
{
public:
    using TOutput = std::function<void(std::string_view)>;

    /// @param lessonInUtf8 a lesson is written in UTF-8 with a byte order mark; otherwise in
    ///        Windows-1251, and TLessonNeedsUtf8 is thrown at the first question that does not fit.
    /// @param problemsKept how many export problems are kept; all of them are counted.
    TQuestionWriter(TQuestionFormat format, TOutput output, bool lessonInUtf8, std::size_t problemsKept);

    /// Writes the question (or counts it as left out).
    /// @throws TLessonNeedsUtf8 as above; what output throws.
    void Add(const TLessonQuestion &question);
    /// Writes the end of the file.
    void Finish();

    std::int64_t Written() const noexcept { return m_written; }
    std::int64_t ProblemCount() const noexcept { return m_problemCount; }
    /// The first problems, as many as kept.
    const std::vector<TExportProblem> &Problems() const noexcept { return m_problems; }

private:
    TQuestionFormat m_format;
    TOutput m_output;
    bool m_utf8;
    std::size_t m_kept;
    std::string m_bytes;
    std::int64_t m_number = 0;
    std::int64_t m_written = 0;
    std::int64_t m_problemCount = 0;
    std::vector<TExportProblem> m_problems;
};

} // namespace quenlark
