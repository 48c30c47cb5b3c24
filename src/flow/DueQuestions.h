// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/LessonFile.h"
#include "history/History.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenlark {

class TQuestionTable;

/// A question due today, as its lesson file holds it now.
struct TDueQuestion
{
    /// Its texts in UTF-8, whatever the file's encoding.
    TLessonQuestion Question;
    /// The lesson file it was found in, the digest of the file's bytes, its index there.
    std::string LessonPath;
    std::string LessonSha256;
    std::int32_t QuestionIndex = 0;
    /// Its identity (QuestionKey).
    std::string Key;
    /// How many answers it shows.
    std::int32_t Answers = 0;
    /// The local day it falls due on (it may be overdue).
    std::int64_t DueDay = 0;
};

/// A lesson file whose due questions were not found where the history last saw them.
struct TMissingLesson
{
    /// The path and digest the history last recorded them at.
    std::string LessonPath;
    std::string LessonSha256;
    /// The identities (QuestionKey) of its due questions not found, in the order of the schedule.
    std::vector<std::string> Keys;
};

/// A lesson file of the history that could not be read, and why.
struct TUnreadLesson
{
    std::string Path;
    Error Failure;
};

/// Adds to lessons those of more that it does not name yet.
void AddUnread(std::vector<TUnreadLesson> &lessons, std::vector<TUnreadLesson> &&more);

/// The questions due today over every lesson in the history.
struct TDueQuestions
{
    /// Those still in their lesson files, most overdue first (of those due the same day, the
    /// least stable first).
    std::vector<TDueQuestion> Found;
    /// Those left out because their lesson file was moved, cannot be read or no longer holds them.
    std::int32_t Missing = 0;
    /// The same questions by lesson file, in the order a lesson first had one left out.
    std::vector<TMissingLesson> MissingLessons;
    /// The lesson files among those that could not be read, once each.
    std::vector<TUnreadLesson> Unread;
};

/// The identity (QuestionKey) of question index of a loaded table, in file order.
std::string KeyOfQuestion(const TQuestionTable &table, std::int32_t index);

/// How many answers question index of the table shows: its answer lines but "#" (the slots that
/// keep their buttons).
std::int32_t AnswersOfQuestion(const TQuestionTable &table, std::int32_t index);

/// Question index's identity and number of answers, as the history keeps them.
TQuestionFacts FactsOfQuestion(const TQuestionTable &table, std::int32_t index);

/// Gives the answers recorded before identities were kept their identities, from their lesson
/// files where those files are unchanged (read once each). The lesson files of the history are
/// read no further than their size (TFileLength::AtMostItsSize): some files never end.
/// Once stop is asked for, no further file is read and nothing more is given.
/// @return the lesson files that could not be read, whose answers stay without identities.
std::vector<TUnreadLesson> FillMissingKeys(THistory &history, const std::stop_token &stop = {});

/// Whether a question of the schedule is due on day (overdue ones included): the one rule of the
/// menu's count, the review and the forecast.
inline bool DueOn(const TScheduledQuestion &question, std::int64_t day) noexcept
{
    return question.DueDay <= day;
}

/// The questions of the schedule due on day today (overdue ones included), each lesson file read
/// once, no further than its size, and a question found in it by its identity, wherever the file
/// now holds it. Once stop is asked for, it ends between two pieces of a file with what it has,
/// which is then of no use.
TDueQuestions FindDue(const std::vector<TScheduledQuestion> &schedule, std::int64_t today,
                      const std::stop_token &stop = {});
/// The same for the days days from today on (at least one): what a review on any of them would
/// find, each question with the day it falls due on.
TDueQuestions FindDueWithin(const std::vector<TScheduledQuestion> &schedule, std::int64_t today, std::int64_t days,
                            const std::stop_token &stop = {});

/// How many questions a review would find on each of days days from today ([0] today, overdue
/// ones included): FindDueWithin's questions by the day they fall due on.
std::vector<std::int64_t> DueForecast(const std::vector<TScheduledQuestion> &schedule, std::int64_t today,
                                      std::size_t days);

/// How many days ahead the statistics window's forecast reaches, today included.
inline constexpr std::size_t kForecastDays = 14;

/// How many of a lesson file's questions a review would put on screen today.
struct TLessonDue
{
    std::string LessonPath;
    std::int64_t Due = 0;
};

/// A lesson file as a count looked at it, to tell later whether it has changed since.
struct TLessonFileSeen
{
    std::string Path;
    /// The regular file that stood at the path, none when there was none.
    std::optional<TFileStamp> Stamp;
    bool operator==(const TLessonFileSeen &) const = default;
};

/// What stands at path now, followed through links: a regular file's stamp, or none.
std::optional<TFileStamp> LessonFileStamp(const std::string &path);

/// What is due, counted as a review would find it, for the menu and the statistics window.
struct TDueCount
{
    /// How many questions a review would put on screen with no limit: TDueQuestions::Found.
    std::int64_t Due = 0;
    /// The local day counted for.
    std::int64_t Today = 0;
    /// The schedule the count came from, for the history of the window to adopt.
    TScheduleSnapshot Schedule;
    /// The stamp of that schedule, kept here too: the schedule is handed on, the figures below
    /// hold while the history still has this stamp (and the day is Today).
    std::optional<TScheduleStamp> Stamp;
    /// Due by lesson file, in the order a lesson file first had one found; a file with none is
    /// not named.
    std::vector<TLessonDue> DueByLesson;
    /// Today's due questions not found, by lesson file (TDueQuestions::MissingLessons).
    std::vector<TMissingLesson> MissingLessons;
    /// DueForecast for kForecastDays days from Today.
    std::vector<std::int64_t> Forecast;
    /// Every lesson file of the history (THistory::Lessons), read after the schedule: they hold
    /// while the history has Stamp.
    std::vector<THistoryLesson> Lessons;
    /// Every lesson file the figures above depend on (those read, and those whose answers still
    /// lack their identities), as the count found them.
    std::vector<TLessonFileSeen> LessonFiles;
    /// A failure of the history met on the way, to be kept by the window's history.
    std::optional<HistoryError> Failure;
    /// The lesson files that could not be read, once each.
    std::vector<TUnreadLesson> Unread;
};

/// Counts what is due today by the clock through a connection of its own to the history at
/// historyPath (THistory's default when empty): meant for a thread of its own, beside the
/// window's history. A schedule known already (the window's) is taken while the history still
/// matches it, rather than replayed from every answer; so is the one the history keeps. Once stop is asked for, the
/// count ends within a few milliseconds, in a query of the history (its opening's included) as between two pieces of
/// a lesson file, and gives an empty count: whoever asked for it has gone. A write it had begun (identities filled
/// in, the schedule kept) is rolled back whole. watch is told each SQL statement of the count as it starts.
TDueCount CountDue(const TClock &clock, const std::string &historyPath, TScheduleSnapshot known = {},
                   const std::stop_token &stop = {}, const TStatementWatch &watch = {});

} // namespace quenlark
