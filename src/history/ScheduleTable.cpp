// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ScheduleTable.h"

#include "history/SqliteStatement.h"

#include <sqlite3.h>

#include <cstdio>

namespace quenlark {

namespace {

/// A rule as the kept schedule's stamp names it: every parameter, the flags and the retention,
/// each number to the last bit.
std::string RuleText(const TScheduleRule &rule)
{
    std::string text;
    char number[32];
    for (const double weight : rule.Parameters.Weights) {
        std::snprintf(number, sizeof number, "%.17g ", weight);
        text += number;
    }
    std::snprintf(number, sizeof number, "%.17g", rule.DesiredRetention);
    text += number;
    text += rule.Parameters.FittedWithGuess ? " fitted-with-guess" : " fitted-without-guess";
    text += rule.GuessTerm ? " guess-term" : " no-guess-term";
    // With parameters fitted with the guess term the due days are chosen by true recall (the last
    // whole day at or above R*); a schedule kept before they were is replayed once for this mark.
    if (rule.GuessTerm && rule.Parameters.FittedWithGuess)
        text += " days-by-true-recall";
    return text;
}

/// The counts of a stamp, read from a row's columns from first on (the last session, sessions,
/// the last answer's row, answers without an identity, edits); its zone and rule are left unset.
TScheduleStamp CountsOfRow(const TSqliteStatement &query, int first)
{
    TScheduleStamp stamp;
    stamp.LastSession = sqlite3_column_int64(*query, first);
    stamp.Sessions = sqlite3_column_int64(*query, first + 1);
    stamp.LastAnswerRow = sqlite3_column_int64(*query, first + 2);
    stamp.AnswersWithoutKey = sqlite3_column_int64(*query, first + 3);
    stamp.Edits = sqlite3_column_int64(*query, first + 4);
    return stamp;
}

/// The stamp the table keeps, with the text of the rule it names and the latest end replayed.
struct TKeptStamp
{
    /// Its rule is left unset: the text names it.
    TScheduleStamp Stamp;
    std::string Rule;
    std::string LastEndedAt;
};

/// Reads the stamp kept; code is SQLITE_ROW with it, SQLITE_DONE when none is kept, else the
/// failure.
std::optional<TKeptStamp> KeptStamp(sqlite3 *db, int &code)
{
    TSqliteStatement query(db, "SELECT last_session, sessions, last_answer_row, answers_without_key, edits, "
                               "zone_name, zone_rules, last_ended_at, rule FROM schedule_stamp");
    code = query.Prepared();
    if (code == SQLITE_OK)
        code = sqlite3_step(*query);
    if (code != SQLITE_ROW)
        return std::nullopt;
    TKeptStamp kept {CountsOfRow(query, 0), query.Text(8), query.Text(7)};
    kept.Stamp.Zone = {query.Text(5), query.Text(6)};
    return kept;
}

/// Whether a kept stamp (its rule named by text, and compared so) is the stamp given.
bool SameStamp(TScheduleStamp kept, const TScheduleStamp &stamp)
{
    kept.Rule = stamp.Rule;
    return kept == stamp;
}

} // namespace

TScheduleTable::TScheduleTable(THistoryDatabase &database)
    : m_database(database)
{}

std::optional<TScheduleStamp> TScheduleTable::Stamp(const TZoneIdentity &zone, const TScheduleRule &rule)
{
    // Each a look-up in an index or a count of one: the answers without an identity have an index
    // of their own.
    TSqliteStatement query(m_database.Handle(),
                           "SELECT (SELECT MAX(id) FROM sessions), (SELECT COUNT(*) FROM sessions), "
                           "(SELECT MAX(rowid) FROM answers), "
                           "(SELECT COUNT(*) FROM answers WHERE question_key IS NULL), (SELECT count FROM edits)");
    int code = query.Prepared();
    if (code == SQLITE_OK)
        code = sqlite3_step(*query);
    if (code != SQLITE_ROW) {
        m_database.FailSqlite(code, "schedule");
        return std::nullopt;
    }
    TScheduleStamp stamp = CountsOfRow(query, 0);
    stamp.Zone = zone;
    stamp.Rule = rule;
    return stamp;
}

std::optional<TScheduleSnapshot> TScheduleTable::Stored(const TScheduleStamp &stamp)
{
    TScheduleSnapshot stored;
    {
        int code = SQLITE_OK;
        const std::optional<TKeptStamp> kept = KeptStamp(m_database.Handle(), code);
        if (code == SQLITE_DONE)
            return std::nullopt;
        if (!kept) {
            m_database.FailSqlite(code, "schedule");
            return std::nullopt;
        }
        // Made by another rule (or by a trainer that named none), it is replayed.
        if (kept->Rule != RuleText(stamp.Rule) || !SameStamp(kept->Stamp, stamp))
            return std::nullopt;
        stored.Stamp = stamp;
        stored.LastEndedAt = kept->LastEndedAt;
    }
    TSqliteStatement query(m_database.Handle(),
                           "SELECT question_key, lesson_path, lesson_sha256, question_index, question_text, stability, "
                           "difficulty, interval_days, last_day, due_day, misses, last_missed_at, answer_count "
                           "FROM schedule ORDER BY position");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            TScheduledQuestion &question = stored.Questions.emplace_back();
            question.Key = query.Text(0);
            question.LessonPath = query.Text(1);
            question.LessonSha256 = query.Text(2);
            question.QuestionIndex = sqlite3_column_int(*query, 3);
            question.QuestionText = query.Text(4);
            question.State.Stability = sqlite3_column_double(*query, 5);
            question.State.Difficulty = sqlite3_column_double(*query, 6);
            question.State.IntervalDays = sqlite3_column_int(*query, 7);
            question.LastDay = sqlite3_column_int64(*query, 8);
            question.DueDay = sqlite3_column_int64(*query, 9);
            question.Misses = sqlite3_column_int64(*query, 10);
            question.LastMissedAt = query.Text(11);
            question.Answers = sqlite3_column_int(*query, 12);
        }
    }
    if (code != SQLITE_DONE) {
        m_database.FailSqlite(code, "schedule");
        return std::nullopt;
    }
    return stored;
}

void TScheduleTable::Store(const TScheduleSnapshot &schedule, const std::optional<TScheduleStamp> &before,
                           const std::vector<std::size_t> &places)
{
    if (m_database.Handle() == nullptr || !schedule.Stamp)
        return;
    // The kept schedule is only a shortcut: while another trainer writes it is not waited for
    // (that would hold the count or the lesson's end), and a history this trainer may not write
    // to keeps none. Either way the next count replays the answers.
    const auto leftOut = [](int code) {
        const int primary = code & 0xFF;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY
               || primary == SQLITE_PERM;
    };
    sqlite3_busy_timeout(m_database.Handle(), 0);
    int code = sqlite3_exec(m_database.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(m_database.Handle(), m_database.BusyTimeoutMs());
    if (code != SQLITE_OK) {
        if (!leftOut(code))
            m_database.FailSqlite(code, "schedule");
        return;
    }
    // Only the questions a lesson moved on are written when the database holds the schedule
    // they were moved on from.
    bool whole = !before;
    if (!whole) {
        const std::optional<TKeptStamp> kept = KeptStamp(m_database.Handle(), code);
        if (code == SQLITE_ROW || code == SQLITE_DONE)
            code = SQLITE_OK;
        whole = !kept || kept->Rule != RuleText(before->Rule) || !SameStamp(kept->Stamp, *before);
    }
    if (code == SQLITE_OK && whole)
        code = sqlite3_exec(m_database.Handle(), "DELETE FROM schedule", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        TSqliteStatement insert(m_database.Handle(),
                                "INSERT OR REPLACE INTO schedule(position, question_key, lesson_path, lesson_sha256, "
                                "question_index, question_text, stability, difficulty, interval_days, last_day, "
                                "due_day, misses, last_missed_at, answer_count) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        code = insert.Prepared();
        const std::size_t count = whole ? schedule.Questions.size() : places.size();
        for (std::size_t k = 0; code == SQLITE_OK && k < count; ++k) {
            // Asked to stop: the schedule written so far is rolled back.
            if (m_database.Stopped()) {
                code = SQLITE_INTERRUPT;
                break;
            }
            const std::size_t place = whole ? k : places[k];
            const TScheduledQuestion &question = schedule.Questions[place];
            sqlite3_reset(*insert);
            insert.Bind(1, static_cast<std::int64_t>(place));
            insert.Bind(2, question.Key);
            insert.Bind(3, question.LessonPath);
            insert.Bind(4, question.LessonSha256);
            insert.Bind(5, static_cast<std::int64_t>(question.QuestionIndex));
            insert.Bind(6, question.QuestionText);
            sqlite3_bind_double(*insert, 7, question.State.Stability);
            sqlite3_bind_double(*insert, 8, question.State.Difficulty);
            insert.Bind(9, static_cast<std::int64_t>(question.State.IntervalDays));
            insert.Bind(10, question.LastDay);
            insert.Bind(11, question.DueDay);
            insert.Bind(12, question.Misses);
            insert.Bind(13, question.LastMissedAt);
            insert.Bind(14, static_cast<std::int64_t>(question.Answers));
            if ((code = sqlite3_step(*insert)) == SQLITE_DONE)
                code = SQLITE_OK;
        }
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_database.Handle(), "DELETE FROM schedule_stamp", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        const TScheduleStamp &stamp = *schedule.Stamp;
        TSqliteStatement insert(m_database.Handle(),
                                "INSERT INTO schedule_stamp(last_session, sessions, last_answer_row, "
                                "answers_without_key, edits, zone_name, zone_rules, last_ended_at, rule) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        code = insert.Prepared();
        if (code == SQLITE_OK) {
            insert.Bind(1, stamp.LastSession);
            insert.Bind(2, stamp.Sessions);
            insert.Bind(3, stamp.LastAnswerRow);
            insert.Bind(4, stamp.AnswersWithoutKey);
            insert.Bind(5, stamp.Edits);
            insert.Bind(6, stamp.Zone.Name);
            insert.Bind(7, stamp.Zone.RulesDigest);
            insert.Bind(8, schedule.LastEndedAt);
            insert.Bind(9, RuleText(stamp.Rule));
            code = sqlite3_step(*insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_database.Handle());
        }
    }
    // A stop asked for meanwhile keeps nothing: the table stays as it was.
    if (code == SQLITE_OK && m_database.Stopped())
        code = SQLITE_INTERRUPT;
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_database.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(m_database.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (!leftOut(code))
            m_database.FailSqlite(code, "schedule");
    }
}

} // namespace quenlark
