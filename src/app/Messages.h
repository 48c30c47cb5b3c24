// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of the command line, in English: what the core reports as kinds and data, put in
// sentences. Standard C++ only, so that the program's command line and the tests of the core
// can use them without Qt.

#include "content/LessonCheck.h"
#include "formats/ImportText.h"
#include "formats/QuestionFormats.h"
#include "runtime/Errors.h"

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

/// A problem's line of that report, with its line end.
std::string FormatImportProblem(const TImportProblem &problem);

/// One problem of a question written to a GIFT or Aiken file.
std::string DescribeExportProblem(const TExportProblem &problem);

} // namespace quenlark
