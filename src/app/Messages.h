// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of the command line, in English: what the core reports as kinds and data, put in
// sentences. Standard C++ only, so that the program's command line and the tests of the core
// can use them without Qt.

#include "content/LessonCheck.h"
#include "formats/ImportText.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quenlark {

/// A failure in English: for the failures of reading and converting, the core's own text.
std::string ErrorText(const Error &error);

/// What is wrong with a lesson, as the command line names it.
std::string DescribeProblem(const TLessonProblem &problem);

/// The report of a lesson file: a line for the file, then a line per problem the report keeps.
std::string FormatReport(std::string_view fileName, const TLessonReport &report);

/// The report's first line, with its line end.
std::string FormatReportHeader(std::string_view fileName, const TLessonReport &report);

/// A problem's line of the report, with its line end.
std::string FormatProblem(const TLessonProblem &problem);

/// The name of a format in reports: "lesson", "GIFT", "Aiken", "Moodle XML".
std::string_view FormatName(TQuestionFormat format) noexcept;

/// "CR LF line ends", "LF line ends", "CR and LF line ends"...; "no line ends" for none.
std::string LineEndNames(const TImportLineEnds &ends);

/// One problem of a GIFT or Aiken file, as the report names it.
std::string DescribeImportProblem(const TImportProblem &problem);

/// The report of a GIFT or Aiken file: a line for the file, then a line per problem.
std::string FormatImportReport(std::string_view fileName, const TImportResult &result);

/// The first line of that report, with its line end, from the facts and counts of a reading.
std::string FormatImportHeader(std::string_view fileName, const TImportFacts &facts, std::int64_t questions,
                               std::int64_t problems);

/// A problem's line of that report, with its line end: an Anki package's problems are named by
/// their note's number, the others by their line.
std::string FormatImportProblem(const TImportProblem &problem, TQuestionFormat format = TQuestionFormat::Gift);

/// One problem of a question written to a file of questions.
std::string DescribeExportProblem(const TExportProblem &problem);

/// The text of --help, also shown after an unknown option. The manual page is made from it.
inline constexpr std::string_view kUsageText =
    "Usage: quenlark [LESSON.qk]\n"
    "       quenlark --check FILE...\n"
    "       quenlark --convert IN OUT [--to qk|gift|aiken|xml]\n"
    "                [--direction forward|backward|both] [--answers N]\n"
    "\n"
    "Quenlark trains multiple-choice language tests. Without options it opens its window,\n"
    "and the lesson file when one is named; a GIFT, Aiken or Moodle XML file (Moodle's\n"
    "question formats, told by their name or content) opens as a lesson too.\n"
    "A word list (CSV or TSV: a word and its translation a row, Anki's text export,\n"
    "Quizlet's export) becomes a question an entry, its wrong answers the other entries'\n"
    "answers that look most like the right one.\n"
    "\n"
    "  --check FILE...  check lesson, GIFT, Aiken and Moodle XML files without opening\n"
    "                   the window: questions, encoding, line ends, and every problem\n"
    "                   with its line.\n"
    "                   Exit status 0: all clean; 1: a file has problems; 2: a file\n"
    "                   cannot be read, or the report cannot be written.\n"
    "  --convert IN OUT [--to qk|gift|aiken|xml]\n"
    "                   convert a lesson, GIFT, Aiken or Moodle XML file; the output format\n"
    "                   comes from --to or from OUT's extension (.qk, .gift, .xml; .txt is Aiken).\n"
    "                   Exit status 0: all converted as it was; 1: something was left\n"
    "                   out or changed (listed with its line);\n"
    "                   2: IN cannot be read or OUT cannot be written (OUT stays as it was;\n"
    "                   OUT must be a regular file or new, and not IN).\n"
    "  --direction forward|backward|both\n"
    "                   for a word list: ask each word (forward, the default), its\n"
    "                   translation (backward), or both.\n"
    "  --answers N      for a word list: the answers of a question, the right one\n"
    "                   included, 2 to 5 (5 by default).\n"
    "  --help           show this help\n"
    "  --version        show the version\n";

/// What the command line says when memory runs out.
inline constexpr std::string_view kOutOfMemoryText = "not enough memory";

/// A failure on the command line: ErrorText, but a link loop is named as one (its number alone
/// tells nobody anything); the window keeps the number.
std::string CommandLineErrorText(const Error &error);

/// Why --convert's OUT was not written, in words: "not written: it is a folder"; the input
/// itself keeps its own words (SameFile), and so does a failure that is no file operation's.
std::string OutFailureText(const Error &error);

/// The command line's arguments that make no command.
enum class TArgumentError {
    CheckNeedsFiles,      ///< --check without a file
    ToNeedsFormat,        ///< --to without a known format after it
    ConvertNeedsTwoFiles, ///< --convert without exactly IN and OUT
    NoFormatForExtension, ///< --convert's OUT has no extension of a format, and no --to
    UnknownOption,        ///< an option the program does not know
    DirectionNeedsWay,    ///< --direction without forward, backward or both after it
    AnswersNeedsCount,    ///< --answers without a number from 2 to 5 after it
};

/// The line that names what is wrong with the arguments, with its line end; argument is the
/// output file of NoFormatForExtension and the option of UnknownOption.
std::string ArgumentErrorText(TArgumentError error, std::string_view argument = {});

/// The line of --version, with its line end.
std::string VersionText(std::string_view version);

/// The line that the report of a check could not be written; systemError is errno, 0 when
/// nothing says why.
std::string ReportLostText(int systemError);

/// The line of a converted lesson file that has no problem: its name and its questions.
std::string LessonCountText(std::string_view fileName, std::size_t questions);

/// The report of a file written: a line for the file (questions written, left out, changed), then
/// a line per problem, named by the line of the input its question starts on (questionLines, see
/// TImportResult::QuestionLines) or, without one (a lesson file), by the question's number.
std::string FormatExportReport(std::string_view fileName, TQuestionFormat format, const TExportResult &result,
                               std::span<const std::int64_t> questionLines);

/// The same from a writer's counts: written questions, questions left out, texts changed, and
/// the first problems, each named by its Line (see TExportProblem) or its question's number; the
/// problems not kept are counted on a line of their own.
std::string FormatExportReport(std::string_view fileName, TQuestionFormat format, std::int64_t written,
                               std::int64_t leftOut, std::int64_t changed, std::span<const TExportProblem> kept);

/// The program's own file cannot be found to load the window beside it; reason is the system's.
std::string NoOwnFileText(std::string_view reason);

/// No display can be opened for the window: none is set.
std::string NoDisplayText();

/// No display can be opened for the window: Qt's platform plugin did not start.
std::string NoPlatformText();

/// The window module cannot be loaded; reason is the loader's.
std::string WindowNotLoadedText(std::string_view reason);

/// The answers a true/false question gets in the lesson --convert writes. Lesson content, not a
/// word of the command line: in the learners' language, as the window's import writes them.
TTrueFalseWords ConvertedTrueFalseWords() noexcept;

} // namespace quenlark
