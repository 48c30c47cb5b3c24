// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/History.h"

#include <utility>

namespace quenlark {

// Members are built in the order the header declares them, not the order written here. The store
// and the schedule are handed m_database, so it has to stay declared before both.
THistory::THistory(const TClock &clock, std::string path, int busyTimeoutMs)
    : m_clock(clock)
    , m_database(std::move(path), busyTimeoutMs)
    , m_store(m_database)
    , m_schedule(m_database, clock)
{}

// Members go in reverse order, so the database outlives the schedule and the store that were built
// on it.
THistory::~THistory() = default;

std::string THistory::DefaultPath()
{
    return THistoryDatabase::DefaultPath();
}

void THistory::Record(const THistorySession &session)
{
    // The schedule kept is carried forward by the lesson when it matches the history as the
    // write lock finds it.
    bool carry = false;
    // The check runs as a callback inside the store's write, since an answer taken earlier could
    // be outdated by another connection's write. If the callback is never reached, carry stays
    // false.
    const std::optional<TRecordedRows> rows = m_store.Record(session, [&] { carry = m_schedule.Carries(session); });
    // Both are needed: without rows nothing was recorded, and without carry the kept schedule did
    // not match the history this lesson was added to.
    if (rows && carry)
        m_schedule.Carry(session, *rows);
}

std::vector<TSessionShare> THistory::Sessions(std::string_view lessonSha256)
{
    return m_store.Sessions(lessonSha256);
}

std::vector<TMissedQuestion> THistory::MostMissed(std::string_view lessonSha256, std::size_t limit)
{
    return m_store.MostMissed(lessonSha256, limit);
}

std::vector<THistoryLesson> THistory::Lessons()
{
    return m_store.Lessons();
}

std::vector<std::string> THistory::LessonDigests(std::string_view lessonPath)
{
    return m_store.LessonDigests(lessonPath);
}

std::int64_t THistory::MoveLesson(std::string_view from, std::string_view to)
{
    return m_store.MoveLesson(from, to);
}

const std::vector<TScheduledQuestion> &THistory::Schedule()
{
    return m_schedule.Questions();
}

TScheduleSnapshot THistory::ScheduleSnapshot()
{
    return m_schedule.Snapshot();
}

void THistory::AdoptSchedule(TScheduleSnapshot snapshot)
{
    m_schedule.Adopt(std::move(snapshot));
}

bool THistory::ScheduleCurrent()
{
    return m_schedule.Current();
}

void THistory::FillQuestionKeys(std::string_view lessonSha256, const std::function<std::string(std::int32_t)> &keyOf)
{
    // Goes the same way as FillQuestionFacts, with 0 for the number of answers, as keyOf tells
    // only identities. The lambda holds keyOf by reference and must not be kept beyond this call.
    m_store.FillQuestionFacts(lessonSha256, [&keyOf](std::int32_t index) { return TQuestionFacts {keyOf(index), 0}; });
}

void THistory::FillQuestionFacts(std::string_view lessonSha256,
                                 const std::function<TQuestionFacts(std::int32_t)> &factsOf)
{
    m_store.FillQuestionFacts(lessonSha256, factsOf);
}

std::vector<std::pair<std::string, std::string>> THistory::LessonsWithoutKeys()
{
    return m_store.LessonsWithoutKeys();
}

void THistory::SetScheduleRule(const TScheduleRule &rule)
{
    m_schedule.SetRule(rule);
}

std::vector<TQuestionReviews> THistory::ReviewLog()
{
    return m_schedule.ReviewLog();
}

// Hands the fit to the store alone; the rule the schedule is made with is set through
// SetScheduleRule.
void THistory::RecordFit(const TFittedParameters &fit)
{
    m_store.RecordFit(fit);
}

std::optional<TFittedParameters> THistory::LatestFit()
{
    return m_store.LatestFit();
}

void THistory::ReportFailure()
{
    m_database.ReportFailure();
}

void THistory::KeepFailure(const HistoryError &failure)
{
    m_database.KeepFailure(failure);
}

std::string THistory::StartAfresh()
{
    return m_database.StartAfresh(m_clock.Now());
}

std::string THistory::StartAfresh(std::int64_t now)
{
    return m_database.StartAfresh(now);
}

} // namespace quenlark
