// SPDX-License-Identifier: GPL-3.0-or-later
// The review schedule over a large history against one plain SELECT of the same answers in the
// same order, and recording a 200-question lesson against a bare SQLite transaction inserting
// the same rows, side by side in one run.

#include "LargeHistory.h"
#include "flow/DueQuestions.h"
#include "history/History.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

using namespace quenlark;

namespace {

using bench::Exec;
using bench::LargeHistory;

std::string Folder()
{
    return bench::HistoryFolder();
}

/// The clock of every history here: the system's.
const TSystemClock kClock;

/// Forgets the schedule the history keeps, so that the next trainer replays every answer.
void ForgetKeptSchedule(const std::string &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "DELETE FROM schedule_stamp");
    sqlite3_close(db);
}

/// Finding what is due: the whole schedule replayed from every answer (a history opened afresh
/// each time, the schedule it keeps forgotten before), kept for the next run, the due ones counted.
void FindDue(benchmark::State &state)
{
    const std::string &path = LargeHistory();
    const std::int64_t today = kClock.LocalToday();
    std::int64_t due = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetKeptSchedule(path);
        state.ResumeTiming();
        THistory history(kClock, path);
        due = 0;
        for (const TScheduledQuestion &question : history.Schedule())
            due += question.DueDay <= today ? 1 : 0;
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = static_cast<double>(due);
}

/// The menu's count as the window's worker makes it when nothing is kept: the schedule replayed
/// (and kept), then each lesson file read once and every due question found in it.
void CountDueForTheMenu(benchmark::State &state)
{
    const std::string &path = LargeHistory();
    std::int64_t due = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetKeptSchedule(path);
        state.ResumeTiming();
        due = CountDue(kClock, path).Due;
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = static_cast<double>(due);
}

/// The count after start-up, as the window's worker makes it at the first paint: over no
/// history (0), and over the large history (1), whose schedule the last run kept in it.
void CountDueAtStartUp(benchmark::State &state)
{
    const std::string path =
        state.range(0) != 0 ? LargeHistory() : bench::EmptyDataFolder() + "/quenlark/history.sqlite";
    // The run before this one: the schedule replayed and kept.
    if (state.range(0) != 0)
        CountDue(kClock, path);
    std::int64_t due = 0;
    for (auto _ : state) {
        due = CountDue(kClock, path).Due;
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = static_cast<double>(due);
}

/// The count after a lesson recorded through the window's history, which carried its schedule
/// forward: the count takes that schedule along (copied, as the window hands it over) and
/// replays nothing; what is left is reading the lesson files.
void CountDueAfterALesson(benchmark::State &state)
{
    const std::string path = Folder() + "/after-lesson.sqlite";
    std::filesystem::copy_file(LargeHistory(), path, std::filesystem::copy_options::overwrite_existing);
    THistory window(kClock, path);
    window.Schedule();
    THistorySession lesson;
    lesson.LessonPath = bench::LessonPath(0);
    lesson.LessonSha256 = Sha256Hex(bench::LessonBytes(0));
    lesson.StartedAt = lesson.EndedAt = UtcTimestamp(kClock.Now());
    lesson.OrderMode = "Random";
    for (int q = 0; q < bench::kAnswersPerSession; ++q) {
        const std::string n = std::to_string(q);
        const std::string text = bench::QuestionText(0, q);
        lesson.Answers.push_back(
            {q, text, 0, true, QuestionKey(text, {"@Right " + n, "Wrong " + n, "#", "#", "#"}), 2});
    }
    window.Record(lesson);
    std::int64_t due = 0;
    for (auto _ : state) {
        due = CountDue(kClock, path, window.KeptSchedule()).Due;
        benchmark::DoNotOptimize(due);
    }
    state.counters["due"] = static_cast<double>(due);
}

/// The schedule given again while the history is unchanged: what the statistics window and the
/// review pay once the count has run.
void ScheduleKept(benchmark::State &state)
{
    THistory history(kClock, LargeHistory());
    history.Schedule();
    std::size_t questions = 0;
    for (auto _ : state) {
        questions = history.Schedule().size();
        benchmark::DoNotOptimize(questions);
    }
    state.counters["questions"] = static_cast<double>(questions);
}

/// The limit: one plain SELECT of the same answers in the same order, every column read.
void PlainSelect(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(LargeHistory().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT a.question_key, s.id, s.ended_at, a.wrong_clicks, a.answered_right, "
                           "a.question_index, a.question_text, s.lesson_path, s.lesson_sha256 "
                           "FROM answers a JOIN sessions s ON s.id = a.session_id "
                           "WHERE a.question_key IS NOT NULL ORDER BY s.ended_at, s.id, a.position",
                           -1, &query, nullptr);
        rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int column = 0; column < 9; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_text(query, column));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(query, column));
            }
            ++rows;
        }
        sqlite3_finalize(query);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

THistorySession LessonOf200()
{
    THistorySession session;
    session.LessonPath = "/lessons/big.qk";
    session.LessonSha256 = Sha256Hex(session.LessonPath);
    session.StartedAt = session.EndedAt = UtcTimestamp(1767225600);
    session.OrderMode = "Random";
    session.RightCount = 200;
    session.AttemptCount = 200;
    for (int q = 0; q < 200; ++q) {
        const std::string text = "Question " + std::to_string(q) + " of the big lesson";
        session.Answers.push_back({q, text, 0, true, Sha256Hex(text), 2});
    }
    return session;
}

/// The history file name to record into: a copy of the large history (state's arg 1) or none (0).
std::string HistoryToRecordInto(const benchmark::State &state, const std::string &name)
{
    const std::string path = Folder() + "/" + name;
    if (state.range(0) != 0)
        std::filesystem::copy_file(LargeHistory(), path, std::filesystem::copy_options::overwrite_existing);
    else
        std::filesystem::remove(path);
    return path;
}

/// Recording a 200-question lesson into the large history (args: 1) or a fresh one (0).
void Record200(benchmark::State &state)
{
    THistory history(kClock, HistoryToRecordInto(state, "record.sqlite"));
    const THistorySession session = LessonOf200();
    for (auto _ : state)
        history.Record(session);
}

/// The same, with the schedule kept as the window keeps it once the count has run: each lesson
/// also reads the stamp and carries the schedule forward by its 200 answers.
void Record200ScheduleKept(benchmark::State &state)
{
    THistory history(kClock, HistoryToRecordInto(state, "record-kept.sqlite"));
    const THistorySession session = LessonOf200();
    history.Record(session);
    history.Schedule();
    for (auto _ : state)
        history.Record(session);
    state.counters["questions"] = static_cast<double>(history.KeptSchedule().Questions.size());
    state.counters["kept"] = history.KeptSchedule().Stamp ? 1 : 0;
}

/// The limit: a bare transaction inserting the same rows through prepared statements.
void BareTransaction200(benchmark::State &state)
{
    const std::string path = Folder() + "/bare.sqlite";
    if (state.range(0) != 0) {
        std::filesystem::copy_file(LargeHistory(), path, std::filesystem::copy_options::overwrite_existing);
    } else {
        std::filesystem::remove(path);
        THistory(kClock, path).Record(LessonOf200());
    }
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA journal_mode=WAL");
    const THistorySession session = LessonOf200();
    for (auto _ : state) {
        Exec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO sessions(lesson_path, lesson_sha256, started_at, ended_at, order_mode, "
                           "repeat_round, right_count, wrong_count, attempt_count, aborted, first_try_count, "
                           "clicked_count) VALUES (?1, ?2, ?3, ?3, 'Random', 0, 200, 0, 200, 0, 200, 200)",
                           -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, session.LessonPath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, session.LessonSha256.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, session.EndedAt.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        const std::int64_t id = sqlite3_last_insert_rowid(db);
        sqlite3_prepare_v2(db,
                           "INSERT INTO answers(session_id, position, question_index, question_text, wrong_clicks, "
                           "answered_right, question_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                           -1, &insert, nullptr);
        int position = 0;
        for (const THistoryAnswer &answer : session.Answers) {
            sqlite3_reset(insert);
            sqlite3_bind_int64(insert, 1, id);
            sqlite3_bind_int(insert, 2, position++);
            sqlite3_bind_int(insert, 3, answer.QuestionIndex);
            sqlite3_bind_text(insert, 4, answer.QuestionText.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, answer.WrongClicks);
            sqlite3_bind_int(insert, 6, answer.AnsweredRight ? 1 : 0);
            sqlite3_bind_text(insert, 7, answer.QuestionKey.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT");
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(FindDue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainSelect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CountDueForTheMenu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CountDueAtStartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CountDueAfterALesson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScheduleKept)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Record200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Record200ScheduleKept)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BareTransaction200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
