// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "content/LessonFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlark {

class TQuestionTable;
struct TShownQuestion;

/// A question of a lesson that got at least one wrong click, as the lesson showed it.
struct TSummaryQuestion
{
    /// The question's index in the table the lesson ran on.
    std::int32_t QuestionIndex = 0;
    /// The question text, lesson bytes; LineBreak breaks its lines on screen.
    std::string Question;
    char LineBreak = kLineBreak;
    /// The answers clicked wrong, in the order clicked (over every time the lesson showed it).
    std::vector<std::string> WrongPicks;
    /// The right answer without its mark; empty when the question marks none.
    std::string RightAnswer;
};

/// What a lesson, round or review that ended (or was aborted) leaves to look back on.
struct TLessonSummary
{
    /// The encoding of every text of the summary.
    TextEncoding Encoding = TextEncoding::Windows1251;
    /// The lesson file, as its path was given; empty for a review, whose questions come from
    /// several lessons.
    std::string LessonPath;
    /// The order mode the history records for it ("Mistakes", "Review", ...).
    std::string OrderMode;
    bool Aborted = false;
    /// The questions shown that got any click, and of them those answered right at the first.
    std::int32_t Clicked = 0;
    std::int32_t FirstTry = 0;
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
    std::int32_t AttemptCount = 0;
    /// When it started and ended, seconds since the epoch by the flow's clock; nothing when the
    /// flow had no time to give.
    std::optional<std::int64_t> StartedAt;
    std::optional<std::int64_t> EndedAt;
    /// Each question that got a wrong click once, in the order the lesson first showed it.
    std::vector<TSummaryQuestion> Missed;

    /// The seconds from start to end; nothing when either is unknown or the clock went back.
    std::optional<std::int64_t> Seconds() const noexcept;
};

/// The summary of the questions a lesson showed, in the order shown, from the table it ran on
/// (whose answers are in the order last shown).
TLessonSummary MakeLessonSummary(const std::vector<TShownQuestion> &shown, const TQuestionTable &questions);

/// The column headers of a summary's report, UTF-8, in the learner's language.
struct TSummaryReportWords
{
    std::string Question;
    std::string WrongPicks;
    std::string RightAnswer;
    /// What stands between two wrong answers in one cell.
    std::string PickSeparator = "; ";
};

/// The summary's missed questions as a CSV file a spreadsheet opens (RFC 4180): UTF-8 with a
/// byte order mark, a header row, one row per question (the question, the wrong answers in the
/// order clicked, the right answer), CR LF after each row. A question's line break is a line
/// break inside its cell; a field that holds a comma, a quote or a line break is quoted.
std::string SummaryReport(const TLessonSummary &summary, const TSummaryReportWords &words);

/// One field of a CSV row as RFC 4180 writes it: in quotes, each quote doubled, when it holds a
/// comma, a quote, CR or LF (or begins or ends with a space, which some spreadsheets drop).
std::string CsvField(std::string_view text);

} // namespace quenlark
