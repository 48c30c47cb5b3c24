// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Fsrs.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/ScheduleTable.h"
#include "runtime/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenlark {

/// One first-of-the-day review of a question, as the schedule counts it.
struct TLoggedReview
{
    /// Its LocalDay.
    std::int64_t Day = 0;
    /// Good when answered right at the first click, Again otherwise.
    TFsrsRating Rating = TFsrsRating::Good;
    /// How many answers the question showed; 0 when not known (plain FSRS-6).
    std::int32_t Answers = 0;
};

/// A question's reviews in time order, one a day at most.
struct TQuestionReviews
{
    std::string Key;
    std::vector<TLoggedReview> Reviews;
};

/// The review schedule of the history, kept in memory and in the database: replayed from every
/// answer when what it depends on has changed, carried forward by a lesson recorded through the
/// same history, adopted from another connection. Replay, carry and the review log take answers
/// by the same rules, and TFsrs is the one rule of their steps.
class TReviewSchedule final
{
public:
    /// The clock gives the local days of the answers and the zone the schedule is replayed in.
    TReviewSchedule(THistoryDatabase &database, const TClock &clock);

    /// Every question with at least one graded answer, as THistory::Schedule tells.
    const std::vector<TScheduledQuestion> &Questions();
    /// The schedule with the stamp of the history it was replayed from.
    TScheduleSnapshot Snapshot();
    /// Keeps a schedule replayed through another connection to the same database.
    void Adopt(TScheduleSnapshot snapshot);
    /// Whether Questions() would give the schedule kept now without replaying it.
    bool Current();
    /// The schedule kept now, as it is: nothing is read to check it.
    const TScheduleSnapshot &Kept() const noexcept { return m_schedule; }
    /// How many times the schedule was replayed from every answer.
    std::int64_t Replays() const noexcept { return m_replays; }

    /// What the schedule is made with; a change makes the kept schedule replayed.
    void SetRule(const TScheduleRule &rule);
    const TScheduleRule &Rule() const noexcept { return m_schedule.Rule; }

    /// Whether the lesson about to be recorded carries the kept schedule forward: the history
    /// still matches it (read under the write lock, so nothing else is written before the
    /// lesson) and the lesson ends last, as it does unless the clock went back.
    bool Carries(const THistorySession &session);
    /// Carries the kept schedule forward by the session just recorded as rows.
    void Carry(const THistorySession &session, const TRecordedRows &rows);

    /// The review log a memory model is fitted to, as THistory::ReviewLog tells.
    std::vector<TQuestionReviews> ReviewLog();

private:
    /// Replays the schedule into m_schedule unless the history is unchanged since it was made.
    void Refresh();
    /// What the schedule depends on; nothing on a failure.
    std::optional<TScheduleStamp> Stamp();
    /// The schedule replayed from every answer; replayed tells whether every answer was read.
    /// lastEndedAt gets the latest end of a session replayed, places where each question stands.
    std::vector<TScheduledQuestion> Replay(bool &replayed, std::string &lastEndedAt, TSchedulePlaces &places);
    /// Empties the kept schedule, keeping its rule.
    void Forget() noexcept;

    THistoryDatabase &m_database;
    TScheduleTable m_table;
    const TClock &m_clock;
    std::int64_t m_replays = 0;
    /// The schedule last replayed or adopted; without a stamp while there is none.
    TScheduleSnapshot m_schedule;
    /// Where each of m_schedule's questions stands; empty until a lesson needs it after the
    /// schedule was adopted.
    TSchedulePlaces m_places;
};

} // namespace quenlark
