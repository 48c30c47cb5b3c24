// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/History.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

/// One local day's lessons of one kind in the statistics window's progress chart.
struct TDayProgress
{
    /// The local calendar day, "2026-12-15".
    std::string Day;
    /// 0 to 1: over that day's recorded lessons of the kind, the questions answered right at the
    /// first try among the questions that got any click.
    double FirstTryShare = 0;
    /// How many lessons (or rounds) of the kind that day had.
    std::int32_t Lessons = 0;
};

/// A lesson file of the history as the statistics window lists it.
struct TLessonEntry
{
    /// Its path as last recorded, and when it was last taken (UTC ISO 8601).
    std::string LessonPath;
    std::string LastTakenAt;
    /// 0 to 1: the share right at the first try of its last whole lesson; none when it has none.
    std::optional<double> LastFirstTryShare;
    /// How many of its questions a review would put on screen today; none until counted.
    std::optional<std::int64_t> DueToday;
};

/// A lesson file whose due questions are no longer found where the history last saw them.
struct TMissingLessonEntry
{
    std::string LessonPath;
    std::int32_t Questions = 0;
};

/// What the statistics window shows: of the open lesson, when one is, and of every lesson.
struct TLessonStatistics
{
    /// The open lesson's path; empty when no lesson is open.
    std::string LessonPath;
    /// Every lesson file of the history, the last taken first.
    std::vector<TLessonEntry> Lessons;
    /// Whether what depends on the review schedule (the forecast, the hardest questions, the due
    /// counts of Lessons and MissingLessons) is filled in; false while it is still being counted.
    bool ScheduleKnown = true;
    /// Lesson files with due questions that are not found any more, in the schedule's order.
    std::vector<TMissingLessonEntry> MissingLessons;
    /// How many of Hardest a drill takes: all of them, or the first as many as the settings
    /// ask for.
    std::size_t DrillQuestions = 0;
    /// Whole lessons from the settings that were not aborted, one entry per day, oldest first.
    std::vector<TDayProgress> DailyLessons;
    /// Repeat rounds, drills of the hardest questions and reviews, one entry per day, oldest
    /// first: drawn apart from the lessons.
    std::vector<TDayProgress> DailyRounds;
    /// Over every lesson in the history: how many questions fall due on each of the next
    /// kForecastDays days that a review of that day would find in their lesson files; [0] is
    /// today, overdue questions included, as many as the review would put on screen.
    std::vector<std::int64_t> DueForecast;
    /// The local day (days since 1970-01-01) the statistics were made on: the forecast's day 0.
    std::int64_t Today = 0;
    /// The open lesson's questions missed at least once, the lowest chance of recall today first;
    /// a line break of a question is an LF.
    std::vector<TMissedQuestion> Hardest;
    /// The history file is damaged: it can be started afresh.
    bool HistoryDamaged = false;
    /// Recorded lessons of the open lesson file that the progress leaves out: aborted, or
    /// without a click. With no day to show, they tell a lesson taken from one never recorded.
    std::int64_t LessonsLeftOut = 0;
};

} // namespace quenlark
