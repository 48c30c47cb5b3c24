// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "formats/WordList.h"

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
/// become questions (a true/false one with the answers words names), everything else is
/// reported with its line.
TImportResult ReadGift(std::string_view bytes, const TTrueFalseWords &words);

/// Reads an Aiken file: a question line, options "A) " or "A. ", and "ANSWER: X".
TImportResult ReadAiken(std::string_view bytes);

/// Reads a GIFT, Aiken or Moodle XML file.
TImportResult ReadImport(std::string_view bytes, TQuestionFormat format, const TTrueFalseWords &words,
                         const TWordListOptions &wordList = {});

/// ReadGift, ReadAiken and ReadImport of the bytes of source: each question and problem goes to
/// sink as it is read, and nothing of the file is kept but the item being read.
/// @throws what the source throws.
/// windows1251: an earlier reading found that the file is no UTF-8 (see ReadImportLines).
TImportFacts ReadGift(TByteSource &source, TImportSink &sink, const TTrueFalseWords &words, bool windows1251 = false);
TImportFacts ReadAiken(TByteSource &source, TImportSink &sink, bool windows1251 = false);
/// A word list becomes questions as wordList says.
TImportFacts ReadImport(TByteSource &source, TQuestionFormat format, TImportSink &sink, const TTrueFalseWords &words,
                        bool windows1251 = false, const TWordListOptions &wordList = {});

/// Hands each item of a GIFT text (its lines between blank lines, without comments and category
/// lines, joined by LF) to item with its first line.
/// Each line goes to line first, as it comes.
void ForEachGiftItem(TByteSource &source, const std::function<void(std::int64_t, const std::string &)> &item,
                     const std::function<void(std::string_view)> &line);

/// Whether a GIFT item has an answer block of a GIFT question type (choices, true/false,
/// numerical, matching): what its texts hold does not matter.
bool ShowsGiftAnswerBlock(const std::string &item);

/// The format of a file: a file named *.qk is always a lesson, *.gift GIFT, *.xml Moodle XML and
/// *.csv or *.tsv a word list; any other file by its content: Moodle XML when it starts as one, a
/// lesson when it reads as one without a problem, Aiken when it has an option line and an
/// "ANSWER:" line (in any case), GIFT when a line starts with a title "::name::" or an item has
/// an answer block of a GIFT question type, a word list when it starts with Anki's header line
/// or every line with text holds a tab; else a lesson.
TQuestionFormat DetectFormat(std::string_view path, std::string_view bytes);

/// DetectFormat of the bytes of source, read in pieces (a few passes at most, none of them a
/// reading of the questions), the source rewound at the end.
/// @throws what the source throws.
TQuestionFormat DetectFormat(std::string_view path, TByteSource &source);

/// The extension of a file's name, in lower case, without its dot; empty when the name has none.
/// The one rule FormatOfName, IsLessonFileName and --convert's output name go by.
std::string NameExtension(std::string_view path);

/// The format a file's name stands for: ".qk" a lesson, ".gift" GIFT, ".xml" Moodle XML, ".csv"
/// and ".tsv" a word list (in any case); nothing for any other name.
std::optional<TQuestionFormat> FormatOfName(std::string_view path) noexcept;

/// A format the trainer reads, as the windows' open dialogs offer it.
struct TReadFormat
{
    TQuestionFormat Format;
    /// The format's own name ("GIFT"); a lesson's is the window's word.
    std::string_view Name;
    /// The file names the dialogs show for it, as a dialog's filter writes them: "*.gift *.txt".
    std::string_view Patterns;
    /// A file whose name and content show no format is read in this one when its filter was
    /// chosen; otherwise it is told by its name and content alone.
    bool ReadWhenChosen;
};

/// Every format the trainer reads, a lesson first, each once: the one list the dialogs show.
std::span<const TReadFormat> ReadFormats() noexcept;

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
/// A word list becomes questions as wordList says.
std::optional<TImportResult> ReadQuestionBankFile(const std::string &path, const TTrueFalseWords &words,
                                                  const TWordListOptions &wordList = {});

class TFileSource;

/// The format of the question bank that source, the file at path, holds; nothing for a lesson
/// file (as ReadQuestionBankFile tells it). The source is rewound.
/// @throws what the source throws.
std::optional<TQuestionFormat> QuestionBankFormat(const std::string &path, TFileSource &source);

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
/// line breaks written "\n", the control characters of GIFT escaped. A tab or other control
/// character becomes a space and a byte that is no UTF-8 U+FFFD, each named (ControlToSpace,
/// NotACharacter), as in every bank; in Moodle XML so do U+FFFE and U+FFFF, which XML forbids.
TExportResult WriteGift(std::span<const TLessonQuestion> questions);

/// An Aiken file (UTF-8, CR LF) of the same texts: "#" slots are left out, a question's line
/// breaks become spaces; characters as in WriteGift.
TExportResult WriteAiken(std::span<const TLessonQuestion> questions);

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
