// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ReviewSchedule.h"

#include "history/SqliteStatement.h"
#include "runtime/Calendar.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace quenlark {

namespace {

/// One answer as the schedule takes it.
struct TScheduledAnswer
{
    std::string_view Key;
    /// The local day its session ended on, and the end itself.
    std::int64_t Day = 0;
    std::string_view EndedAt;
    std::string_view LessonPath;
    std::string_view LessonSha256;
    std::int32_t QuestionIndex = 0;
    std::string_view QuestionText;
    std::int32_t WrongClicks = 0;
    bool AnsweredRight = false;
    /// How many answers it showed; 0 when not known.
    std::int32_t Answers = 0;
};

/// Carries a question of the schedule forward by one of its answers (its first when added).
void TakeAnswer(const TFsrs &fsrs, TScheduledQuestion &question, bool added, const TScheduledAnswer &answer)
{
    if (added)
        question.Key = answer.Key;
    if (answer.WrongClicks > 0) {
        ++question.Misses;
        question.LastMissedAt = answer.EndedAt;
    }
    question.LessonPath = answer.LessonPath;
    question.LessonSha256 = answer.LessonSha256;
    question.QuestionIndex = answer.QuestionIndex;
    question.QuestionText = answer.QuestionText;
    // Only the first answer of a day counts: later repeats the same day are practice.
    if (!added && answer.Day <= question.LastDay)
        return;
    const TFsrsRating rating = answer.WrongClicks > 0 ? TFsrsRating::Again : TFsrsRating::Good;
    question.State = added ? fsrs.First(rating, answer.Answers)
                           : fsrs.Next(question.State, answer.Day - question.LastDay, rating, answer.Answers);
    question.Answers = answer.Answers;
    question.LastDay = answer.Day;
    question.DueDay = answer.Day + question.State.IntervalDays;
}

/// Whether the schedule takes an answer: it has an identity and got a click (a question left on
/// screen without one says nothing of the learner's memory).
bool Scheduled(std::string_view key, std::int32_t wrongClicks, bool answeredRight) noexcept
{
    return !key.empty() && (wrongClicks > 0 || answeredRight);
}

} // namespace

TReviewSchedule::TReviewSchedule(THistoryDatabase &database, const TClock &clock)
    : m_database(database)
    , m_table(database)
    , m_clock(clock)
{}

bool TReviewSchedule::Carries(const THistorySession &session)
{
    return m_schedule.Stamp && session.EndedAt >= m_schedule.LastEndedAt && Stamp() == m_schedule.Stamp;
}

std::optional<TScheduleStamp> TReviewSchedule::Stamp()
{
    return m_table.Stamp(m_clock.Zone(), m_schedule.Rule);
}

const std::vector<TScheduledQuestion> &TReviewSchedule::Questions()
{
    Refresh();
    return m_schedule.Questions;
}

TScheduleSnapshot TReviewSchedule::Snapshot()
{
    Refresh();
    return m_schedule;
}

void TReviewSchedule::Refresh()
{
    if (!m_database.OpenExisting()) {
        Forget();
        return;
    }
    // The stamp and the answers are read in one read transaction: they describe the same moment.
    const bool reading = sqlite3_exec(m_database.Handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::optional<TScheduleStamp> stamp = Stamp();
    bool replayedNow = false;
    if (!stamp || stamp != m_schedule.Stamp) {
        m_places.clear();
        // The schedule kept in the database by the last replay, when nothing it depends on
        // has changed since; otherwise every answer is replayed.
        if (std::optional<TScheduleSnapshot> stored = stamp ? m_table.Stored(*stamp) : std::nullopt) {
            stored->Rule = m_schedule.Rule;
            m_schedule = std::move(*stored);
        } else if (m_database.Handle() != nullptr) {
            bool replayed = false;
            std::string lastEndedAt;
            std::vector<TScheduledQuestion> questions = Replay(replayed, lastEndedAt, m_places);
            m_schedule = {replayed ? stamp : std::nullopt, std::move(questions), std::move(lastEndedAt),
                          m_schedule.Rule};
            replayedNow = replayed && stamp;
            ++m_replays;
        } else {
            Forget();
        }
    }
    if (reading && m_database.Handle() != nullptr)
        sqlite3_exec(m_database.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    // Once a stop is asked for, nothing more is written.
    if (replayedNow && !m_database.Stopped())
        m_table.Store(m_schedule);
}

bool TReviewSchedule::Current()
{
    // No history is an empty schedule, at once.
    if (!m_database.OpenExisting())
        return true;
    const std::optional<TScheduleStamp> stamp = Stamp();
    return stamp && stamp == m_schedule.Stamp;
}

void TReviewSchedule::Adopt(TScheduleSnapshot snapshot)
{
    // The same schedule (a count taken after this history carried its own forward) changes
    // nothing, and the places found in it stay.
    // One made by another rule (counted before the rule changed) would only be replayed.
    if (!snapshot.Stamp || snapshot.Stamp == m_schedule.Stamp || snapshot.Stamp->Rule != m_schedule.Rule)
        return;
    snapshot.Rule = m_schedule.Rule;
    m_schedule = std::move(snapshot);
    m_places.clear();
}

std::vector<TScheduledQuestion> TReviewSchedule::Replay(bool &replayed, std::string &lastEndedAt,
                                                        TSchedulePlaces &byKey)
{
    std::vector<TScheduledQuestion> questions;
    const TFsrs fsrs(m_schedule.Rule);
    TSqliteStatement query(m_database.Handle(),
                           "SELECT a.question_key, s.id, s.ended_at, a.wrong_clicks, a.answered_right, "
                           "a.question_index, a.question_text, s.lesson_path, s.lesson_sha256, a.answer_count "
                           "FROM answers a JOIN sessions s ON s.id = a.session_id "
                           "WHERE a.question_key IS NOT NULL ORDER BY s.ended_at, s.id, a.position");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        // The sessions' times and places are read once per session, not once per answer.
        std::int64_t session = -1;
        std::string endedAt, path, digest;
        TScheduledAnswer answer;
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            if (const std::int64_t id = sqlite3_column_int64(*query, 1); id != session) {
                session = id;
                endedAt = query.View(2);
                path = query.View(7);
                digest = query.View(8);
                answer.Day = LocalDayOf(m_clock, endedAt);
                answer.EndedAt = endedAt;
                // In order of the ends: the last one read is the latest.
                lastEndedAt = endedAt;
                answer.LessonPath = path;
                answer.LessonSha256 = digest;
            }
            answer.Key = query.View(0);
            answer.WrongClicks = sqlite3_column_int(*query, 3);
            answer.AnsweredRight = sqlite3_column_int(*query, 4) != 0;
            if (!Scheduled(answer.Key, answer.WrongClicks, answer.AnsweredRight))
                continue;
            answer.QuestionIndex = sqlite3_column_int(*query, 5);
            answer.QuestionText = query.View(6);
            answer.Answers = sqlite3_column_int(*query, 9);
            auto found = byKey.find(answer.Key);
            const bool added = found == byKey.end();
            if (added) {
                found = byKey.emplace(std::string(answer.Key), questions.size()).first;
                questions.emplace_back();
            }
            TakeAnswer(fsrs, questions[found->second], added, answer);
        }
    }
    replayed = code == SQLITE_DONE;
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "schedule");
        questions.clear();
        byKey.clear();
    }
    return questions;
}

void TReviewSchedule::Carry(const THistorySession &session, const TRecordedRows &rows)
{
    const TScheduleStamp before = *m_schedule.Stamp;
    std::vector<std::size_t> moved;
    // Where each question stands, found once for an adopted schedule and kept from then on.
    if (m_places.empty()) {
        m_places.reserve(m_schedule.Questions.size());
        for (std::size_t k = 0; k < m_schedule.Questions.size(); ++k)
            m_places.emplace(m_schedule.Questions[k].Key, k);
    }

    const TFsrs fsrs(m_schedule.Rule);
    TScheduledAnswer answer;
    answer.Day = LocalDayOf(m_clock, session.EndedAt);
    answer.EndedAt = session.EndedAt;
    answer.LessonPath = session.LessonPath;
    answer.LessonSha256 = session.LessonSha256;
    for (const THistoryAnswer &shown : session.Answers) {
        if (shown.QuestionKey.empty())
            ++m_schedule.Stamp->AnswersWithoutKey;
        if (!Scheduled(shown.QuestionKey, shown.WrongClicks, shown.AnsweredRight))
            continue;
        answer.Key = shown.QuestionKey;
        answer.QuestionIndex = shown.QuestionIndex;
        answer.QuestionText = shown.QuestionText;
        answer.WrongClicks = shown.WrongClicks;
        answer.AnsweredRight = shown.AnsweredRight;
        answer.Answers = shown.Answers;
        const auto [place, added] = m_places.try_emplace(shown.QuestionKey, m_schedule.Questions.size());
        if (added)
            m_schedule.Questions.emplace_back();
        TakeAnswer(fsrs, m_schedule.Questions[place->second], added, answer);
        moved.push_back(place->second);
    }

    TScheduleStamp &stamp = *m_schedule.Stamp;
    stamp.LastSession = rows.Session;
    ++stamp.Sessions;
    if (!session.Answers.empty())
        stamp.LastAnswerRow = rows.LastAnswer;
    m_schedule.LastEndedAt = session.EndedAt;
    // The database keeps the schedule moved on too, so the next run need not replay it.
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    m_table.Store(m_schedule, before, moved);
}

void TReviewSchedule::Forget() noexcept
{
    m_schedule.Stamp.reset();
    m_schedule.Questions.clear();
    m_schedule.LastEndedAt.clear();
    m_places.clear();
}

void TReviewSchedule::SetRule(const TScheduleRule &rule)
{
    // The kept schedule keeps its stamp, which names the rule it was made by: the next use
    // replays it.
    m_schedule.Rule = rule;
}

std::vector<TQuestionReviews> TReviewSchedule::ReviewLog(const std::stop_token &stop)
{
    std::vector<TQuestionReviews> log;
    if (stop.stop_requested() || !m_database.OpenExisting())
        return log;
    // Every answer is sorted before the first row comes: the stop is looked at while SQLite works,
    // too, which then ends the query (SQLITE_INTERRUPT). With none given, the one the database
    // watches already (the history's own) stays.
    struct TStopWatched
    {
        THistoryDatabase &Database;
        bool Given;
        std::stop_token Before;
        ~TStopWatched()
        {
            if (Given)
                Database.StopWhen(std::move(Before));
        }
    } watched {m_database, stop.stop_possible(), {}};
    if (watched.Given)
        watched.Before = m_database.StopWhen(stop);
    // The answers in the order the schedule replays them, by the same rules.
    TSqliteStatement query(m_database.Handle(),
                           "SELECT a.question_key, s.ended_at, a.wrong_clicks, a.answered_right, a.answer_count "
                           "FROM answers a JOIN sessions s ON s.id = a.session_id "
                           "WHERE a.question_key IS NOT NULL ORDER BY s.ended_at, s.id, a.position");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        TSchedulePlaces byKey;
        std::string endedAt;
        std::int64_t day = 0;
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            // Whoever asked has gone: what was read is of no use.
            if (stop.stop_requested())
                return {};
            const std::string_view key = query.View(0);
            const std::int32_t wrongClicks = sqlite3_column_int(*query, 2);
            if (!Scheduled(key, wrongClicks, sqlite3_column_int(*query, 3) != 0))
                continue;
            if (const std::string_view ended = query.View(1); ended != endedAt) {
                endedAt = ended;
                day = LocalDayOf(m_clock, endedAt);
            }
            auto [found, added] = byKey.try_emplace(std::string(key), log.size());
            if (added)
                log.push_back({std::string(key), {}});
            std::vector<TLoggedReview> &reviews = log[found->second].Reviews;
            // Only the first answer of a day counts.
            if (!reviews.empty() && day <= reviews.back().Day)
                continue;
            reviews.push_back(
                {day, wrongClicks > 0 ? TFsrsRating::Again : TFsrsRating::Good, sqlite3_column_int(*query, 4)});
        }
    }
    if (stop.stop_requested())
        return {};
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "review log");
        log.clear();
    }
    return log;
}

} // namespace quenlark
