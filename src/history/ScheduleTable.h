// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Fsrs.h"
#include "history/HistoryDatabase.h"
#include "runtime/Clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

/// A question the history has seen, with its place in the review schedule.
struct TScheduledQuestion
{
    /// Its identity (QuestionKey).
    std::string Key;
    /// Where it was last answered: the lesson file's path and digest, its index there, its text.
    std::string LessonPath;
    std::string LessonSha256;
    std::int32_t QuestionIndex = 0;
    std::string QuestionText;
    /// Its memory state after its last graded answer.
    TFsrsState State;
    /// How many answers it showed at its last graded answer; 0 when not known.
    std::int32_t Answers = 0;
    /// The local day (LocalDay) of its last graded answer, and the day it falls due.
    std::int64_t LastDay = 0;
    std::int64_t DueDay = 0;
    /// Answers with a wrong click, all days counted, and the end of the last lesson with one
    /// (UTC ISO 8601; empty when never missed).
    std::int64_t Misses = 0;
    std::string LastMissedAt;
};

/// What the review schedule depends on, read in a few index look-ups. Recording only adds rows
/// at the end; any other change to the sessions or answers (a time moved, a row deleted, an
/// identity filled in) counts in Edits, which the database's own triggers keep. A lesson recorded
/// through the history that keeps the schedule moves these on without reading them again.
struct TScheduleStamp
{
    std::int64_t LastSession = 0;
    std::int64_t Sessions = 0;
    std::int64_t LastAnswerRow = 0;
    std::int64_t AnswersWithoutKey = 0;
    std::int64_t Edits = 0;
    /// The local time zone by name and rules: the local days the answers fall on depend on it.
    TZoneIdentity Zone;
    /// The parameters and the desired retention the schedule was made with.
    TScheduleRule Rule;
    bool operator==(const TScheduleStamp &) const = default;
};

/// The review schedule as the history stood at one moment.
struct TScheduleSnapshot
{
    /// Empty while there is no schedule, or it could not be read whole.
    std::optional<TScheduleStamp> Stamp;
    std::vector<TScheduledQuestion> Questions;
    /// The latest ended_at of the sessions replayed: a lesson that ends at it or later is the
    /// last one replayed, so the schedule carries it forward as it stands.
    std::string LastEndedAt;
    /// The rule the history schedules by now (the stamp's, once it is made by it).
    TScheduleRule Rule;
};

/// The review schedule as the history's database keeps it between runs (the tables schedule and
/// schedule_stamp), and the stamp of what it depends on. A failure is kept by the database.
class TScheduleTable final
{
public:
    explicit TScheduleTable(THistoryDatabase &database);

    /// What the schedule of the history depends on now, in the zone and by the rule given;
    /// nothing on a failure.
    std::optional<TScheduleStamp> Stamp(const TZoneIdentity &zone, const TScheduleRule &rule);
    /// The schedule kept when its stamp is stamp; nothing otherwise.
    std::optional<TScheduleSnapshot> Stored(const TScheduleStamp &stamp);
    /// Keeps the schedule (which has a stamp): all of it, or, given the stamp before a lesson
    /// moved it on, only the questions at places (and the stamp) when the table holds that
    /// schedule. Nothing is kept while another trainer writes: the next count replays instead.
    void Store(const TScheduleSnapshot &schedule, const std::optional<TScheduleStamp> &before = std::nullopt,
               const std::vector<std::size_t> &places = {});

private:
    THistoryDatabase &m_database;
};

} // namespace quenlark
