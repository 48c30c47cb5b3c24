// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/ImportText.h"
#include "formats/LessonFile.h"
#include "formats/QuestionWriter.h"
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

/// The questions of a lesson as texts in UTF-8, answers in the order of its file: a line break
/// of a question (the table's "/", see TQuestionTable::LineBreak) is "\n".
std::vector<TLessonQuestion> TableQuestions(const TQuestionTable &table);

} // namespace quenlark
