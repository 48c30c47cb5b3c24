// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryStore.h"

#include "history/SqliteStatement.h"
#include "runtime/Calendar.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quenlark {

// Keeps taken lessons, their answers and fitted schedule parameters in SQLite tables and reads
// them back as lists and totals. The methods share one database object and open it first; most
// then run a prepared statement until SQLite reports the end, and hand any other result code to
// the database as the failure. A list that fails halfway is emptied, so callers do not see part of
// one. Record stores first-try and click totals in the session row, which Sessions and Lessons
// read without visiting the answers. It leaves unknown question keys and answer counts null;
// LessonsWithoutKeys finds those lessons and FillQuestionFacts completes them.
std::string_view OrderModeName(TOrderMode mode) noexcept
{
    switch (mode) {
    case TOrderMode::Random: return "Random";
    case TOrderMode::File: return "GoLesson";
    case TOrderMode::NotSet: break;
    }
    return {};
}

THistoryStore::THistoryStore(THistoryDatabase &database)
    : m_database(database)
{}

// The steps depend on their order: take the write lock, run underLock, insert the session, insert
// its answers under the session's new id, commit. The ids are returned only after the commit
// succeeds, so a caller never holds the id of a lesson that was not kept.
std::optional<TRecordedRows> THistoryStore::Record(const THistorySession &session,
                                                   const std::function<void()> &underLock)
{
    if (!m_database.Open())
        return std::nullopt;

    // IMMEDIATE takes the write lock now, not at the first insert. No other connection can then
    // write between what underLock does and the rows that follow.
    int code = sqlite3_exec(m_database.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        m_database.FailSqlite(code, "begin");
        return std::nullopt;
    }
    // SQLite's error is read first; closing the connection then rolls the transaction back.
    const auto fail = [&](int failed, std::string_view step) {
        m_database.FailSqlite(failed, step);
        return std::nullopt;
    };
    // The callback returns nothing, so a failure inside it is noticed here only by the database
    // having lost its handle.
    underLock();
    // A history that cannot even be read records nothing; its failure is kept as any other.
    if (m_database.Handle() == nullptr)
        return std::nullopt;

    {
        TSqliteStatement insert(m_database.Handle(),
                                "INSERT INTO sessions(lesson_path, lesson_sha256, started_at, ended_at, order_mode, "
                                "repeat_round, right_count, wrong_count, attempt_count, aborted, first_try_count, "
                                "clicked_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        if ((code = insert.Prepared()) != SQLITE_OK)
            return fail(code, "sessions");
        insert.Bind(1, session.LessonPath);
        insert.Bind(2, session.LessonSha256);
        insert.Bind(3, session.StartedAt);
        insert.Bind(4, session.EndedAt);
        insert.Bind(5, session.OrderMode);
        insert.Bind(6, session.RepeatRound);
        insert.Bind(7, session.RightCount);
        insert.Bind(8, session.WrongCount);
        insert.Bind(9, session.AttemptCount);
        insert.Bind(10, session.Aborted ? 1 : 0);
        // Both totals are counted per question shown, not per click. For three answers, one right
        // with 0 wrong clicks, one right after 2 and one never clicked, firstTry is 1 and clicked
        // is 2. A first-try question counts in both, so firstTry cannot exceed clicked.
        std::int64_t firstTry = 0;
        std::int64_t clicked = 0;
        for (const THistoryAnswer &shown : session.Answers) {
            firstTry += shown.WrongClicks == 0 && shown.AnsweredRight ? 1 : 0;
            clicked += shown.WrongClicks > 0 || shown.AnsweredRight ? 1 : 0;
        }
        insert.Bind(11, firstTry);
        insert.Bind(12, clicked);
        if ((code = sqlite3_step(*insert)) != SQLITE_DONE)
            return fail(code, "sessions");
    }
    // Read before the answers go in, because each of their inserts replaces the connection's last
    // row id.
    const std::int64_t id = sqlite3_last_insert_rowid(m_database.Handle());

    TSqliteStatement answer(m_database.Handle(),
                            "INSERT INTO answers(session_id, position, question_index, question_text, wrong_clicks, "
                            "answered_right, question_key, answer_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if ((code = answer.Prepared()) != SQLITE_OK)
        return fail(code, "answers");
    // Numbers the answers from 0 in the order shown. It is separate from the question index, so a
    // question shown twice gets two rows that differ in position.
    std::int64_t position = 0;
    for (const THistoryAnswer &shown : session.Answers) {
        // A statement that has been stepped must be reset before SQLite accepts new bindings. The
        // reset does not clear the old values, so each pass has to bind all eight parameters
        // again.
        sqlite3_reset(*answer);
        answer.Bind(1, id);
        answer.Bind(2, position++);
        answer.Bind(3, shown.QuestionIndex);
        answer.Bind(4, shown.QuestionText);
        answer.Bind(5, shown.WrongClicks);
        answer.Bind(6, shown.AnsweredRight ? 1 : 0);
        // Unknown is stored as null and not as an empty text, since the searches for answers to
        // complete test for IS NULL. The explicit null also keeps the previous answer's key from
        // carrying over into this row.
        if (shown.QuestionKey.empty())
            sqlite3_bind_null(*answer, 7);
        else
            answer.Bind(7, shown.QuestionKey);
        // Zero or less means the number is not known, and is stored as null for the same reasons
        // as the key.
        if (shown.Answers <= 0)
            sqlite3_bind_null(*answer, 8);
        else
            answer.Bind(8, static_cast<std::int64_t>(shown.Answers));
        if ((code = sqlite3_step(*answer)) != SQLITE_DONE)
            return fail(code, "answers");
    }
    // For a lesson without answers no insert followed the session's, so this is the session's id
    // again. It names an answer only when session.Answers is not empty.
    const std::int64_t lastAnswerRow = sqlite3_last_insert_rowid(m_database.Handle());

    if ((code = sqlite3_exec(m_database.Handle(), "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code, "commit");
    return TRecordedRows {id, lastAnswerRow};
}

// Ordering by ended_at as text gives time order because the timestamps are ISO 8601 in UTC with a
// fixed layout; the id settles sessions that ended in the same second.
std::vector<TSessionShare> THistoryStore::Sessions(std::string_view lessonSha256)
{
    std::vector<TSessionShare> sessions;
    if (!m_database.OpenExisting())
        return sessions;
    TSqliteStatement query(m_database.Handle(),
                           "SELECT ended_at, order_mode, repeat_round, aborted, first_try_count, clicked_count "
                           "FROM sessions WHERE lesson_sha256 = ?1 ORDER BY ended_at, id");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonSha256);
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            sessions.push_back({query.Text(0), query.Text(1), sqlite3_column_int(*query, 2),
                                sqlite3_column_int(*query, 3) != 0, sqlite3_column_int64(*query, 4),
                                sqlite3_column_int64(*query, 5)});
        }
    }
    // One test covers both stages: code still holds the prepare error if the loop was skipped, or
    // the step error if it broke off. Finding no rows ends in SQLITE_DONE too, so an empty list is
    // no failure.
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "sessions");
        sessions.clear();
    }
    return sessions;
}

// Counts the showings with a wrong click, not the clicks themselves: a question with 1, 3 and 0
// wrong clicks in three showings has 2 misses. MIN only picks one text for each group. RightAnswer
// and LastMissedAt are not filled in here.
std::vector<TMissedQuestion> THistoryStore::MostMissed(std::string_view lessonSha256, std::size_t limit)
{
    std::vector<TMissedQuestion> missed;
    if (!m_database.OpenExisting())
        return missed;
    TSqliteStatement query(m_database.Handle(),
                           "SELECT a.question_index, MIN(a.question_text), COUNT(*) AS misses "
                           "FROM answers a JOIN sessions s ON s.id = a.session_id "
                           "WHERE s.lesson_sha256 = ?1 AND a.wrong_clicks > 0 "
                           "GROUP BY a.question_index ORDER BY misses DESC, a.question_index LIMIT ?2");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonSha256);
        // SQLite takes a negative LIMIT as no limit, so a size above the signed range is capped
        // before the cast instead of wrapping to a negative number.
        query.Bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            TMissedQuestion question;
            question.QuestionIndex = sqlite3_column_int(*query, 0);
            question.QuestionText = query.Text(1);
            question.Misses = sqlite3_column_int64(*query, 2);
            missed.push_back(std::move(question));
        }
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "most missed");
        missed.clear();
    }
    return missed;
}

// Rows may arrive in any order, so the newest session of each path is found by comparing end
// times. Two times are tracked for each path: that of any session, and that of the last whole
// lesson.
std::vector<THistoryLesson> THistoryStore::Lessons()
{
    std::vector<THistoryLesson> lessons;
    if (!m_database.OpenExisting())
        return lessons;
    // One pass over the sessions in the table's order, each path's texts copied once: a grouping
    // in SQL would sort every row by its path first.
    TSqliteStatement query(m_database.Handle(),
                           "SELECT lesson_path, lesson_sha256, ended_at, aborted, clicked_count, first_try_count, "
                           "repeat_round, order_mode FROM sessions");
    int code = query.Prepared();
    // Maps a path to its index in lessons. Indexes stay right when the vector grows, where
    // pointers or references to its entries would not.
    TSchedulePlaces byPath;
    // Runs parallel to lessons: entry i holds the end time of the whole lesson that gave
    // lessons[i] its share. Both vectors must grow together.
    std::vector<std::string> lastLessonAt;
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            // These views borrow their text, and SQLite may free a column's text at the next step.
            // Whatever is kept beyond this row has to be copied into a string.
            const std::string_view path = query.View(0);
            const std::string_view endedAt = query.View(2);
            auto found = byPath.find(path);
            if (found == byPath.end()) {
                // lessons.size() is taken before the new entry is appended, so it is the index
                // that entry is about to get.
                found = byPath.emplace(std::string(path), lessons.size()).first;
                lessons.emplace_back().LessonPath = path;
                lastLessonAt.emplace_back();
            }
            THistoryLesson &lesson = lessons[found->second];
            // The digest moves together with the time, so a lesson file that was edited shows the
            // digest of its latest session. On equal times the row read later wins.
            if (lesson.LastTakenAt.empty() || endedAt >= lesson.LastTakenAt) {
                lesson.LastTakenAt = endedAt;
                lesson.LessonSha256 = query.View(1);
            }
            // A whole lesson from the settings that got a click: the last one gives the share.
            const std::string_view mode = query.View(7);
            // The modes are listed by exclusion: any other text, the empty one included, counts as
            // a lesson from the settings. A new kind of drill or review must be added here, or its
            // sessions will replace the lesson's share.
            const bool whole = sqlite3_column_int(*query, 3) == 0 && sqlite3_column_int64(*query, 4) > 0
                               && sqlite3_column_int(*query, 6) == 0 && mode != "Mistakes" && mode != "Hardest"
                               && mode != "Review" && mode != "Try";
            std::string &lastAt = lastLessonAt[found->second];
            // Compared with its own time and not with LastTakenAt: an aborted session or a review
            // taken later moves LastTakenAt on but must leave the share of the earlier whole
            // lesson in place.
            if (whole && (lastAt.empty() || endedAt >= lastAt)) {
                lastAt = endedAt;
                lesson.LastFirstTry = sqlite3_column_int64(*query, 5);
                lesson.LastClicked = sqlite3_column_int64(*query, 4);
            }
        }
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "sessions");
        lessons.clear();
    }
    // Paths are unique in the list, so comparing them on equal times leaves no ties and the order
    // does not depend on how the rows were read.
    std::stable_sort(lessons.begin(), lessons.end(), [](const THistoryLesson &a, const THistoryLesson &b) {
        if (a.LastTakenAt != b.LastTakenAt)
            return a.LastTakenAt > b.LastTakenAt;
        return a.LessonPath < b.LessonPath;
    });
    return lessons;
}

// A path has several digests when the file's content changed between sessions. The query asks for
// no order, so callers must not rely on one.
std::vector<std::string> THistoryStore::LessonDigests(std::string_view lessonPath)
{
    std::vector<std::string> digests;
    if (!m_database.OpenExisting())
        return digests;
    TSqliteStatement query(m_database.Handle(), "SELECT DISTINCT lesson_sha256 FROM sessions WHERE lesson_path = ?1");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonPath);
        while ((code = sqlite3_step(*query)) == SQLITE_ROW)
            digests.push_back(query.Text(0));
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "sessions");
        digests.clear();
    }
    return digests;
}

// The single UPDATE is a transaction of its own, so either all matching sessions move or none do.
// A result of 0 can mean that no session matched or that the call failed; only the database's kept
// failure tells them apart.
std::int64_t THistoryStore::MoveLesson(std::string_view from, std::string_view to)
{
    if (!m_database.Open())
        return 0;
    // The triggers count the change in edits: the schedule is replayed with the new path.
    TSqliteStatement update(m_database.Handle(), "UPDATE sessions SET lesson_path = ?2 WHERE lesson_path = ?1");
    int code = update.Prepared();
    if (code == SQLITE_OK) {
        update.Bind(1, from);
        update.Bind(2, to);
        code = sqlite3_step(*update);
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "move lesson");
        return 0;
    }
    // Counts the rows the UPDATE itself matched, without those changed by triggers. It has to be
    // read before another statement writes on this connection.
    return sqlite3_changes64(m_database.Handle());
}

// Works in three stages: collect the question indexes with something unknown, ask factsOf for each
// of them, then write all the results in one transaction. The answers of a lesson are thus
// completed together or not at all.
void THistoryStore::FillQuestionFacts(std::string_view lessonSha256,
                                      const std::function<TQuestionFacts(std::int32_t)> &factsOf)
{
    if (!m_database.OpenExisting())
        return;
    // Most lessons have nothing to fill: that is found by reading, without a write lock. Each
    // half reads the index of the answers it looks for.
    std::vector<std::int32_t> indices;
    {
        TSqliteStatement unknown(m_database.Handle(),
                                 "SELECT a.question_index FROM answers a JOIN sessions s ON s.id = a.session_id "
                                 "WHERE s.lesson_sha256 = ?1 AND a.question_key IS NULL "
                                 "UNION SELECT a.question_index FROM answers a JOIN sessions s ON s.id = a.session_id "
                                 "WHERE s.lesson_sha256 = ?1 AND a.answer_count IS NULL");
        int code = unknown.Prepared();
        if (code == SQLITE_OK) {
            unknown.Bind(1, lessonSha256);
            while ((code = sqlite3_step(*unknown)) == SQLITE_ROW)
                indices.push_back(sqlite3_column_int(*unknown, 0));
        }
        if (code != SQLITE_DONE)
            return m_database.FailSqlite(code, "question keys");
    }
    if (indices.empty())
        return;
    // The facts are gathered before the transaction begins, so the callback does not run while the
    // write lock is held. facts[k] belongs to indices[k].
    std::vector<TQuestionFacts> facts;
    facts.reserve(indices.size());
    for (const std::int32_t index : indices)
        facts.push_back(factsOf(index));
    int code = sqlite3_exec(m_database.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return m_database.FailSqlite(code, "begin");
    {
        // IS NULL is tested again although the indexes came from such rows: an index may also have
        // answers that are complete, and another connection may have filled some in before the
        // lock was taken. Those keep their values.
        TSqliteStatement key(m_database.Handle(),
                             "UPDATE answers SET question_key = ?1 WHERE question_key IS NULL AND question_index = ?2 "
                             "AND session_id IN (SELECT id FROM sessions WHERE lesson_sha256 = ?3)");
        // The count has its own statement because an answer can lack either value without the
        // other.
        TSqliteStatement count(
            m_database.Handle(),
            "UPDATE answers SET answer_count = ?1 WHERE answer_count IS NULL AND question_index = ?2 "
            "AND session_id IN (SELECT id FROM sessions WHERE lesson_sha256 = ?3)");
        code = key.Prepared();
        if (code == SQLITE_OK)
            code = count.Prepared();
        // Parameter 1 is a text for one statement and a number for the other, so the caller binds
        // it; the question and digest are the same for both. SQLITE_DONE becomes SQLITE_OK so that
        // the loop's condition can go on testing a single code.
        const auto update = [&](TSqliteStatement &statement, auto bindValue, std::int32_t index) {
            sqlite3_reset(*statement);
            bindValue(statement);
            statement.Bind(2, static_cast<std::int64_t>(index));
            statement.Bind(3, lessonSha256);
            const int stepped = sqlite3_step(*statement);
            return stepped == SQLITE_DONE ? SQLITE_OK : stepped;
        };
        for (std::size_t k = 0; code == SQLITE_OK && k < indices.size(); ++k) {
            // Asked to stop: what was filled in so far is rolled back.
            if (m_database.Stopped()) {
                // Treating the stop as an error code ends the loop and sends it through the same
                // rollback as a failed update.
                code = SQLITE_INTERRUPT;
                break;
            }
            code = update(
                key, [&](TSqliteStatement &statement) { statement.Bind(1, facts[k].Key); }, indices[k]);
            // A count the caller does not know (0) leaves the answers' as it is.
            if (code == SQLITE_OK && facts[k].Answers > 0) {
                code = update(
                    count,
                    [&](TSqliteStatement &statement) {
                        statement.Bind(1, static_cast<std::int64_t>(facts[k].Answers));
                    },
                    indices[k]);
            }
        }
    }
    // A stop asked for meanwhile fills in nothing: the answers stay as they were.
    if (code == SQLITE_OK && m_database.Stopped())
        code = SQLITE_INTERRUPT;
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_database.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        // Also needed after a failed COMMIT, which can leave the transaction open. The result is
        // ignored, because SQLite may already have rolled back by itself, and then there is
        // nothing left to undo.
        sqlite3_exec(m_database.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        m_database.FailSqlite(code, "question keys");
    }
}

// Gives each pair of path and digest once, so a path recorded with two digests can appear twice. A
// lesson whose answer count factsOf could not tell keeps its nulls and is listed again next time.
std::vector<std::pair<std::string, std::string>> THistoryStore::LessonsWithoutKeys()
{
    std::vector<std::pair<std::string, std::string>> lessons;
    if (!m_database.OpenExisting())
        return lessons;
    // Each half reads the index of the answers it looks for.
    TSqliteStatement query(m_database.Handle(),
                           "SELECT s.lesson_path, s.lesson_sha256 FROM answers a JOIN sessions s "
                           "ON s.id = a.session_id WHERE a.question_key IS NULL "
                           "UNION SELECT s.lesson_path, s.lesson_sha256 FROM answers a JOIN sessions s "
                           "ON s.id = a.session_id WHERE a.answer_count IS NULL ORDER BY 1, 2");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(*query)) == SQLITE_ROW)
            lessons.emplace_back(query.Text(0), query.Text(1));
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "question keys");
        lessons.clear();
    }
    return lessons;
}

// Each fit is added as a new row and older ones stay; LatestFit picks the one with the highest id.
void THistoryStore::RecordFit(const TFittedParameters &fit)
{
    if (!m_database.Open())
        return;
    TSqliteStatement insert(
        m_database.Handle(),
        "INSERT INTO fitted_parameters(weights, guess_term, reviews, fitted_at, log_loss, held_out, "
        "held_out_default_log_loss, held_out_default_rmse, held_out_log_loss, held_out_rmse) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    int code = insert.Prepared();
    if (code == SQLITE_OK) {
        std::string weights;
        // Written and read in the C form whatever the locale (no decimal comma), to the last digit.
        for (const double w : fit.Parameters.Weights) {
            // The shortest form that reads back as the same double takes at most 24 characters, so
            // to_chars cannot run out of room and its error code needs no test.
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, w);
            // The space goes before every number but the first: weights 0.5 and 1.25 become "0.5
            // 1.25".
            weights += weights.empty() ? "" : " ";
            weights.append(number, written.ptr);
        }
        insert.Bind(1, weights);
        insert.Bind(2, std::int64_t {fit.Parameters.FittedWithGuess ? 1 : 0});
        insert.Bind(3, static_cast<std::int64_t>(fit.Reviews));
        insert.Bind(4, UtcTimestamp(fit.FittedAt));
        sqlite3_bind_double(*insert, 5, fit.LogLoss);
        insert.Bind(6, static_cast<std::int64_t>(fit.HeldOut.Predictions));
        sqlite3_bind_double(*insert, 7, fit.HeldOut.DefaultLogLoss);
        sqlite3_bind_double(*insert, 8, fit.HeldOut.DefaultRmseBins);
        sqlite3_bind_double(*insert, 9, fit.HeldOut.LogLoss);
        sqlite3_bind_double(*insert, 10, fit.HeldOut.RmseBins);
        code = sqlite3_step(*insert);
    }
    if (code != SQLITE_DONE)
        m_database.FailSqlite(code, "fitted parameters");
}

// An empty table gives nothing without recording a failure. A newest row with unreadable weights
// also gives nothing, and no older row is tried in its place.
std::optional<TFittedParameters> THistoryStore::LatestFit()
{
    if (!m_database.OpenExisting())
        return std::nullopt;
    TSqliteStatement query(m_database.Handle(),
                           "SELECT weights, guess_term, reviews, fitted_at, log_loss, held_out, "
                           "held_out_default_log_loss, held_out_default_rmse, held_out_log_loss, held_out_rmse "
                           "FROM fitted_parameters ORDER BY id DESC LIMIT 1");
    int code = query.Prepared();
    if (code == SQLITE_OK && (code = sqlite3_step(*query)) == SQLITE_ROW) {
        TFittedParameters fit;
        const std::string weights = query.Text(0);
        const char *at = weights.data();
        const char *const end = at + weights.size();
        for (double &w : fit.Parameters.Weights) {
            // from_chars does not skip leading spaces, so the separators are stepped over here.
            while (at < end && *at == ' ')
                ++at;
            // With too few numbers in the text, at reaches end and from_chars reports an error,
            // which rejects the row. Numbers beyond the last weight are not looked at. The finite
            // test is needed because from_chars also accepts "inf" and "nan".
            const auto read = std::from_chars(at, end, w);
            // A row another program wrote wrong is no fit: the defaults stay.
            if (read.ec != std::errc() || !std::isfinite(w))
                return std::nullopt;
            at = read.ptr;
        }
        fit.Parameters.FittedWithGuess = sqlite3_column_int(*query, 1) != 0;
        // A negative count would turn into a huge one when cast to an unsigned type, so it is
        // raised to 0 first.
        fit.Reviews = static_cast<std::size_t>(std::max<std::int64_t>(0, sqlite3_column_int64(*query, 2)));
        fit.FittedAt = ParseUtcTimestamp(query.View(3));
        fit.LogLoss = sqlite3_column_double(*query, 4);
        fit.HeldOut.Predictions = static_cast<std::size_t>(std::max<std::int64_t>(0, sqlite3_column_int64(*query, 5)));
        fit.HeldOut.DefaultLogLoss = sqlite3_column_double(*query, 6);
        fit.HeldOut.DefaultRmseBins = sqlite3_column_double(*query, 7);
        fit.HeldOut.LogLoss = sqlite3_column_double(*query, 8);
        fit.HeldOut.RmseBins = sqlite3_column_double(*query, 9);
        return fit;
    }
    if (code != SQLITE_DONE)
        m_database.FailSqlite(code, "fitted parameters");
    return std::nullopt;
}

} // namespace quenlark
