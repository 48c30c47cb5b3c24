// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/LessonFile.h"
#include "history/History.h"

#include <cstdint>
#include <exception>
#include <optional>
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
};

/// The identity (QuestionKey) of question index of a loaded table, in file order.
std::string KeyOfQuestion(const TQuestionTable &table, std::int32_t index);

/// Gives the answers recorded before identities were kept their identities, from their lesson
/// files where those files are unchanged (read once each).
void FillMissingKeys(THistory &history);

/// The questions of the schedule due on day today (overdue ones included), each lesson file read
/// once and a question found in it by its identity, wherever the file now holds it.
TDueQuestions FindDue(const std::vector<TScheduledQuestion> &schedule, std::int64_t today);

/// What is due, counted as a review would find it, for the menu.
struct TDueCount
{
    /// How many questions a review would put on screen with no limit: TDueQuestions::Found.
    std::int64_t Due = 0;
    /// The schedule the count came from, for the history of the window to adopt.
    TScheduleSnapshot Schedule;
    /// A failure of the history met on the way, to be kept by the window's history.
    std::optional<HistoryError> Failure;
};

/// Counts what is due today through a connection of its own to the history at historyPath
/// (THistory's default when empty): meant for a thread of its own, beside the window's history.
/// A schedule known already (the window's) is taken while the history still matches it, rather
/// than replayed from every answer.
TDueCount CountDue(const std::string &historyPath, TScheduleSnapshot known = {});

} // namespace quenlark
