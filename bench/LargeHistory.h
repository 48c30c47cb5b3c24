// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A history of 1,000,000 answers in 10,000 sessions over most of a year, over 100 lesson files
// of 100 questions that exist beside it, made once in the temporary folder: the schema by the
// trainer's own history, the rows in one transaction. Every question is due today.

#include "history/History.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

constexpr int kSessions = 10000;
constexpr int kAnswersPerSession = 100;
/// 100 lesson files of 100 questions: 10,000 questions, each answered 100 times.
constexpr int kLessons = 100;
/// For the statistics window: the same answers over 200 lesson files, 20,000 questions each
/// answered 50 times.
constexpr int kStatisticsLessons = 200;

inline std::string HistoryFolder()
{
    return (std::filesystem::temp_directory_path() / "quenlark-history-bench").string();
}

/// The data folder (XDG_DATA_HOME) whose quenlark/history.sqlite is the large history.
inline std::string LargeDataFolder()
{
    return HistoryFolder() + "/data";
}

/// A data folder with no history in it.
inline std::string EmptyDataFolder()
{
    const std::string folder = HistoryFolder() + "/empty";
    std::filesystem::create_directories(folder);
    std::filesystem::remove_all(folder + "/quenlark");
    return folder;
}

/// The folder of the history's lesson files.
inline std::string LessonFolder()
{
    return HistoryFolder() + "/lessons";
}

inline std::string LessonPath(int lesson, const std::string &folder = LessonFolder())
{
    return folder + "/" + std::to_string(lesson) + ".qk";
}

/// What a lesson file of the history is: the lesson itself, or a link to a file of the system
/// that shows size 0 and never ends reading, as a lesson on a stalled network mount would.
enum class LessonFiles {
    Lessons,
    Endless
};

inline std::string QuestionText(int lesson, int question)
{
    return "Question " + std::to_string(question) + " of lesson " + std::to_string(lesson);
}

/// Lesson file lesson: 100 questions, the right answer first.
inline std::string LessonBytes(int lesson)
{
    std::string bytes;
    for (int q = 0; q < kAnswersPerSession; ++q) {
        const std::string n = std::to_string(q);
        bytes += QuestionText(lesson, q) + "\r\n@Right " + n + "\r\nWrong " + n + "\r\n#\r\n#\r\n#\r\n";
    }
    return bytes;
}

inline void Exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::abort();
    }
}

/// Makes the history in the data folder unless it is there: every session, or only those of
/// lesson 0 (its own sessions, what the statistics window shows of it, and nothing else); its
/// lesson files in lessonFolder, as files says; the sessions go to the lessons in turn.
inline std::string MakeHistory(const std::string &dataFolder, bool everyLesson,
                               const std::string &lessonFolder = LessonFolder(),
                               LessonFiles files = LessonFiles::Lessons, int lessons = kLessons)
{
    using namespace quenlark;
    const std::string file = dataFolder + "/quenlark/history.sqlite";
    if (std::filesystem::exists(file))
        return file;
    std::filesystem::create_directories(dataFolder + "/quenlark");
    std::filesystem::create_directories(lessonFolder);
    std::vector<std::string> digests(static_cast<std::size_t>(lessons));
    for (int lesson = 0; lesson < lessons; ++lesson) {
        const std::string bytes = LessonBytes(lesson);
        const std::string path = LessonPath(lesson, lessonFolder);
        std::filesystem::remove(path);
        if (files == LessonFiles::Endless)
            std::filesystem::create_symlink("/proc/self/pagemap", path);
        else
            std::ofstream(path, std::ios::binary) << bytes;
        digests[static_cast<std::size_t>(lesson)] = Sha256Hex(bytes);
    }
    const std::string building = file + ".part";
    std::filesystem::remove(building);
    {
        const TSystemClock clock;
        THistory history(clock, building);
        THistorySession first;
        first.LessonPath = LessonPath(0, lessonFolder);
        first.LessonSha256 = digests[0];
        first.StartedAt = first.EndedAt = UtcTimestamp(1735732800);
        history.Record(first);
    }
    sqlite3 *db = nullptr;
    sqlite3_open(building.c_str(), &db);
    Exec(db, "BEGIN");
    sqlite3_stmt *session = nullptr;
    sqlite3_stmt *answer = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO sessions(lesson_path, lesson_sha256, started_at, ended_at, order_mode, "
                       "repeat_round, right_count, wrong_count, attempt_count, aborted) "
                       "VALUES (?1, ?2, ?3, ?3, 'Random', 0, 90, 10, 100, 0)",
                       -1, &session, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO answers(session_id, position, question_index, question_text, wrong_clicks, "
                       "answered_right, question_key, answer_count) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, 2)",
                       -1, &answer, nullptr);
    for (int s = 0; s < kSessions; ++s) {
        const int lesson = s % lessons;
        if (!everyLesson && lesson != 0)
            continue;
        const std::string lessonPath = LessonPath(lesson, lessonFolder);
        // About 27 lessons a day over most of a year, at 45 minutes apart.
        const std::string ended = UtcTimestamp(1735732800 + static_cast<std::int64_t>(s) * 2700);
        sqlite3_reset(session);
        sqlite3_bind_text(session, 1, lessonPath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(session, 2, digests[static_cast<std::size_t>(lesson)].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(session, 3, ended.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(session);
        const std::int64_t id = sqlite3_last_insert_rowid(db);
        for (int q = 0; q < kAnswersPerSession; ++q) {
            const std::string text = QuestionText(lesson, q);
            const std::string n = std::to_string(q);
            const std::string right = "@Right " + n;
            const std::string wrong = "Wrong " + n;
            const std::string key = QuestionKey(text, {right, wrong, "#", "#", "#"});
            sqlite3_reset(answer);
            sqlite3_bind_int64(answer, 1, id);
            sqlite3_bind_int(answer, 2, q);
            sqlite3_bind_int(answer, 3, q);
            sqlite3_bind_text(answer, 4, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(answer, 5, (s * 7 + q * 13) % 10 == 0 ? 1 : 0);
            sqlite3_bind_text(answer, 6, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(answer);
        }
    }
    sqlite3_finalize(session);
    sqlite3_finalize(answer);
    // Each session's counts, as the trainer records them with it.
    Exec(db, "UPDATE sessions SET "
             "first_try_count = (SELECT COUNT(*) FROM answers a WHERE a.session_id = sessions.id "
             "AND a.wrong_clicks = 0 AND a.answered_right), "
             "clicked_count = (SELECT COUNT(*) FROM answers a WHERE a.session_id = sessions.id "
             "AND (a.wrong_clicks > 0 OR a.answered_right))");
    Exec(db, "COMMIT");
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    std::filesystem::rename(building, file);
    return file;
}

/// The large history's path, made at the first call.
inline const std::string &LargeHistory()
{
    static const std::string path = MakeHistory(LargeDataFolder(), true);
    return path;
}

/// The data folder whose history is the large one over kStatisticsLessons lesson files, made at
/// the first call.
inline std::string StatisticsDataFolder()
{
    MakeHistory(HistoryFolder() + "/lessons-200", true, LessonFolder(), LessonFiles::Lessons, kStatisticsLessons);
    return HistoryFolder() + "/lessons-200";
}

/// The data folder whose history is the large one, its lesson files links to a file that never
/// ends reading.
inline std::string EndlessDataFolder()
{
    MakeHistory(HistoryFolder() + "/endless", true, HistoryFolder() + "/endless-lessons", LessonFiles::Endless);
    return HistoryFolder() + "/endless";
}

/// The data folder whose history holds only lesson 0's 100 sessions (10,000 answers).
inline std::string SmallDataFolder()
{
    MakeHistory(HistoryFolder() + "/small", false);
    return HistoryFolder() + "/small";
}

} // namespace bench
