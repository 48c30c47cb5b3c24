// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

/// What can be wrong with a question of a lesson file. None of it stops a lesson from
/// loading; each shows the question differently from what its author meant.
enum class TProblemKind {
    NoMarkedAnswer,       ///< no answer starts with "@"
    SeveralMarkedAnswers, ///< more than one answer starts with "@"
    TooManyBlanks,        ///< more than three answer lines are "#"
    EmptyQuestion,        ///< the question line is empty
    LineCut,              ///< a line is longer than 200 bytes
    ShortLastGroup,       ///< the file ends before the question's six lines
    // Found by the lesson editor only: a file on disk holds bytes, never characters it cannot.
    NotInEncoding,        ///< a line holds characters that Windows-1251 has no byte for
};

struct TLessonProblem
{
    TProblemKind Kind;
    /// The question, counted from 1.
    std::int64_t Question;
    /// The line of the file, counted from 1: the question's first line, or the cut line.
    std::int64_t Line;
    /// How many: marked answers, "#" lines, bytes of the cut line, lines of the short group,
    /// characters without a byte in the file's encoding.
    std::int64_t Count;
};

/// How the lines of a lesson file end.
enum class TLineEndStyle {
    None, ///< a single line
    CrLf,
    Cr,
    Lf,
    Mixed, ///< CR LF and CR alone
};

struct TLessonReport
{
    std::int64_t QuestionCount = 0;
    TextEncoding Encoding = TextEncoding::Windows1251;
    bool ByteOrderMark = false;
    TLineEndStyle LineEnds = TLineEndStyle::None;
    std::vector<TLessonProblem> Problems;
};

/// One line of a question's group: its text (at least the first bytes that the checks look at,
/// the whole text where it is at hand) and its full length in bytes.
struct TGroupLine
{
    std::string_view Text;
    std::size_t Length;
};

/// Checks one question of a lesson: the lines of its group, the question line first, as many as
/// there are (six; fewer where the file ends early). Appends its problems to problems, each cut
/// line in the order of the lines, then what is wrong with the question as a whole.
/// @param question the question, counted from 1
/// @param firstLine the file line of the question line, counted from 1
void CheckQuestion(std::span<const TGroupLine> lines, std::int64_t question, std::int64_t firstLine,
                   std::vector<TLessonProblem> &problems);

/// What is wrong, in English, as the command line names it.
std::string DescribeProblem(const TLessonProblem &problem);

/// What is wrong, in Russian (UTF-8), as the window names it.
std::string DescribeProblemRu(const TLessonProblem &problem);

/// Checks lesson file bytes against the lesson format, reading them as the trainer does.
TLessonReport CheckLesson(std::string_view bytes);

/// The report for the command line, in English: a line for the file, then a line per problem.
std::string FormatReport(std::string_view fileName, const TLessonReport &report);

/// The first few problems in Russian (UTF-8), for the information box shown after opening.
std::string ProblemSummary(const TLessonReport &report, std::size_t shown);

} // namespace quenlark
