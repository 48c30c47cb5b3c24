// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/History.h"

#include "runtime/TextFile.h"
#include "runtime/UserFolders.h"

#include <nettle/sha2.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// The schema, one step per version: step k turns a database of user_version k into one of
/// version k + 1. A later change of the schema is a new step at the end, never an edit of an
/// old one.
constexpr std::array<const char *, 6> kMigrations {
    R"sql(
CREATE TABLE sessions(
    id INTEGER PRIMARY KEY,
    lesson_path TEXT NOT NULL,
    lesson_sha256 TEXT NOT NULL,
    started_at TEXT NOT NULL,
    ended_at TEXT NOT NULL,
    order_mode TEXT NOT NULL,
    repeat_round INTEGER NOT NULL,
    right_count INTEGER NOT NULL,
    wrong_count INTEGER NOT NULL,
    attempt_count INTEGER NOT NULL,
    aborted INTEGER NOT NULL
);
CREATE TABLE answers(
    session_id INTEGER NOT NULL REFERENCES sessions(id),
    position INTEGER NOT NULL,
    question_index INTEGER NOT NULL,
    question_text TEXT NOT NULL,
    wrong_clicks INTEGER NOT NULL,
    answered_right INTEGER NOT NULL
);
CREATE INDEX sessions_by_lesson ON sessions(lesson_sha256, ended_at);
CREATE INDEX answers_by_session ON answers(session_id, position);
)sql",
    // A question's identity, by its text and answers. The answers recorded before it have only
    // the question's text: their identity is filled in when their lesson file is read again.
    R"sql(
ALTER TABLE answers ADD COLUMN question_key TEXT;
CREATE INDEX answers_without_key ON answers(session_id) WHERE question_key IS NULL;
)sql",
    // What a session's questions came to, kept with the session: the progress chart reads one row
    // a lesson instead of every answer of it.
    R"sql(
ALTER TABLE sessions ADD COLUMN first_try_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN clicked_count INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET
    first_try_count = (SELECT COUNT(*) FROM answers a
                       WHERE a.session_id = sessions.id AND a.wrong_clicks = 0 AND a.answered_right),
    clicked_count = (SELECT COUNT(*) FROM answers a
                     WHERE a.session_id = sessions.id AND (a.wrong_clicks > 0 OR a.answered_right));
-- Every change but a recorded lesson, by any program: the kept schedule's stamp reads this one
-- number instead of every session.
CREATE TABLE edits(count INTEGER NOT NULL);
INSERT INTO edits VALUES (0);
CREATE TRIGGER sessions_updated AFTER UPDATE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER sessions_deleted AFTER DELETE ON sessions BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_updated AFTER UPDATE ON answers BEGIN UPDATE edits SET count = count + 1; END;
CREATE TRIGGER answers_deleted AFTER DELETE ON answers BEGIN UPDATE edits SET count = count + 1; END;
)sql",
    // The review schedule replayed from every answer, kept between runs with the stamp of what it
    // depends on: a trainer that starts takes it while the stamp holds instead of replaying.
    R"sql(
CREATE TABLE schedule(
    position INTEGER PRIMARY KEY,
    question_key TEXT NOT NULL,
    lesson_path TEXT NOT NULL,
    lesson_sha256 TEXT NOT NULL,
    question_index INTEGER NOT NULL,
    question_text TEXT NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    interval_days INTEGER NOT NULL,
    last_day INTEGER NOT NULL,
    due_day INTEGER NOT NULL,
    misses INTEGER NOT NULL,
    last_missed_at TEXT NOT NULL
);
CREATE TABLE schedule_stamp(
    last_session INTEGER NOT NULL,
    sessions INTEGER NOT NULL,
    last_answer_row INTEGER NOT NULL,
    answers_without_key INTEGER NOT NULL,
    edits INTEGER NOT NULL,
    zone_name TEXT NOT NULL,
    zone_rules TEXT NOT NULL,
    last_ended_at TEXT NOT NULL
);
)sql",
    // How many answers each question showed: a right click is a guess one time in that many. The
    // answers recorded before it get theirs when their lesson file is read again, as identities do.
    // The kept schedule keeps each question's, and the rule it was made by (parameters, desired
    // retention): one kept by an earlier trainer names none, and is replayed.
    R"sql(
ALTER TABLE answers ADD COLUMN answer_count INTEGER;
CREATE INDEX answers_without_count ON answers(session_id) WHERE answer_count IS NULL;
ALTER TABLE schedule ADD COLUMN answer_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE schedule_stamp ADD COLUMN rule TEXT NOT NULL DEFAULT '';
)sql",
    // The memory model's parameters fitted to the learner's own reviews, the latest last.
    R"sql(
CREATE TABLE fitted_parameters(
    id INTEGER PRIMARY KEY,
    weights TEXT NOT NULL,
    guess_term INTEGER NOT NULL,
    reviews INTEGER NOT NULL,
    fitted_at TEXT NOT NULL,
    log_loss REAL NOT NULL,
    held_out INTEGER NOT NULL,
    held_out_default_log_loss REAL NOT NULL,
    held_out_default_rmse REAL NOT NULL,
    held_out_log_loss REAL NOT NULL,
    held_out_rmse REAL NOT NULL
);
)sql",
};

constexpr int kSchemaVersion = static_cast<int>(kMigrations.size());

/// A prepared statement, finalised when it goes out of scope.
class Statement final
{
public:
    Statement(sqlite3 *db, const char *sql) { m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    /// SQLITE_OK once prepared, else the code that preparing gave.
    int Prepared() const noexcept { return m_code; }
    sqlite3_stmt *operator*() const noexcept { return m_statement; }

    void Bind(int column, std::string_view text)
    {
        sqlite3_bind_text(m_statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int column, std::int64_t value) { sqlite3_bind_int64(m_statement, column, value); }

    std::string Text(int column) const
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text == nullptr ? std::string()
                               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code;
};

/// Makes the folder at path and its missing parents, each folder it makes with mode 0700 (only
/// its owner may look into it); folders that exist keep their modes. The errno of the first
/// failure, or 0.
int MakeFolders(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    // Each missing folder from the top down; stat follows links, so a linked parent is used.
    std::filesystem::path made;
    for (const std::filesystem::path &part : std::filesystem::path(path)) {
        made /= part;
        if (part.empty() || part == "/" || part == "." || part == "..")
            continue;
        if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) {
            if (::stat(made.c_str(), &info) != 0)
                return errno;
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
            continue;
        }
        return errno;
    }
    return 0;
}

/// The folder as the file system resolves it, every link in it followed; empty, with the errno
/// in error, when it cannot be resolved.
std::string ResolvedFolder(const std::string &folder, int &error)
{
    char *resolved = ::realpath(folder.c_str(), nullptr);
    error = resolved == nullptr ? errno : 0;
    if (resolved == nullptr)
        return {};
    std::string path(resolved);
    std::free(resolved);
    return path;
}

/// Whether the file at path is a symbolic link.
bool IsLink(const std::string &path) noexcept
{
    struct stat info
    {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

/// Renames from to to unless to is taken; the errno of a failure (EEXIST when taken), or 0.
int RenameWithoutReplacing(const std::string &from, const std::string &to) noexcept
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // A file system that cannot rename without replacing: the name was found free just before.
    if (errno == EINVAL || errno == ENOSYS)
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    return errno;
}

/// Whether something (a file, a link, a folder) has that name.
bool NameTaken(const std::string &path) noexcept
{
    struct stat info
    {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

/// The text of a column of the row a statement is on.
std::string_view ColumnText(sqlite3_stmt *statement, int column) noexcept
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string_view()
                           : std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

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
    return text;
}

/// Whether the schedule takes an answer: it has an identity and got a click (a question left on
/// screen without one says nothing of the learner's memory).
bool Scheduled(std::string_view key, std::int32_t wrongClicks, bool answeredRight) noexcept
{
    return !key.empty() && (wrongClicks > 0 || answeredRight);
}

} // namespace

THistory::THistory(const TClock &clock, std::string path, int busyTimeoutMs)
    : m_clock(clock)
    , m_path(std::move(path))
    , m_busyTimeoutMs(busyTimeoutMs)
{}

THistory::~THistory()
{
    Close();
}

std::string_view OrderModeName(TOrderMode mode) noexcept
{
    switch (mode) {
    case TOrderMode::Random: return "Random";
    case TOrderMode::File: return "GoLesson";
    case TOrderMode::NotSet: break;
    }
    return {};
}

std::string THistory::DefaultPath()
{
    const std::string folder = UserFolder("XDG_DATA_HOME", ".local/share");
    if (folder.empty())
        return {};
    return folder + "/quenlark/history.sqlite";
}

void THistory::Close() noexcept
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void THistory::Fail(TErrorKind kind, TErrorData data)
{
    Close();
    if (!m_failure && !m_failureReported)
        m_failure.emplace(kind, std::move(data));
}

void THistory::FailSqlite(int code, std::string_view step)
{
    const std::string &path = m_path;
    std::string detail = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    // SQLite's words for a failed open ("unable to open database file") do not say why: the
    // system's error does.
    if (const int system = m_db != nullptr ? sqlite3_system_errno(m_db) : 0;
        system != 0 && ((code & 0xFF) == SQLITE_CANTOPEN || (code & 0xFF) == SQLITE_IOERR))
        detail += ": " + InOutError::FromErrno(system).message();
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        m_damaged = true;
        // Closing the last connection would copy the log into the damaged file.
        if (m_db != nullptr)
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Fail(TErrorKind::HistoryDamaged, {.Number = 0, .Path = path, .Text = {}, .Detail = {}});
        return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Fail(TErrorKind::HistoryBusy, {.Number = m_busyTimeoutMs / 1000, .Path = path, .Text = {}, .Detail = {}});
        return;
    case SQLITE_READONLY:
    case SQLITE_PERM: Fail(TErrorKind::HistoryReadOnly, {.Number = 0, .Path = path, .Text = {}, .Detail = {}}); return;
    default:
        Fail(TErrorKind::HistoryUnusable, {.Number = 0, .Path = path, .Text = std::string(step), .Detail = detail});
        return;
    }
}

bool THistory::Open()
{
    if (m_db != nullptr)
        return true;
    if (m_damaged)
        return false;
    if (m_path.empty())
        m_path = DefaultPath();
    if (m_path.empty()) {
        Fail(TErrorKind::HistoryNoHome, {});
        return false;
    }

    const std::filesystem::path given(m_path);
    const std::string folder = given.parent_path().string();
    if (const int error = folder.empty() ? 0 : MakeFolders(folder); error != 0) {
        Fail(TErrorKind::HistoryNoFolder,
             {.Number = 0, .Path = folder, .Text = {}, .Detail = InOutError::FromErrno(error).message()});
        return false;
    }
    // Links in the folders lead where the user's files are (a home at /home -> /var/home, a linked
    // ~/.local/share): SQLite is given the folder as the file system resolves it, so that its
    // refusal of links meets the database file's own name alone.
    int unresolved = 0;
    const std::string resolved = ResolvedFolder(folder.empty() ? std::string(".") : folder, unresolved);
    if (resolved.empty()) {
        Fail(TErrorKind::HistoryNoFolder,
             {.Number = 0, .Path = folder, .Text = {}, .Detail = InOutError::FromErrno(unresolved).message()});
        return false;
    }
    const std::string file = (std::filesystem::path(resolved) / given.filename()).string();

    // The database file and its log files are never links: a link could lead the history into
    // another program's database. A link found is named as the user's path spells it.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        if (IsLink(file + suffix)) {
            Fail(TErrorKind::HistoryLink, {.Number = 0, .Path = m_path + suffix, .Text = {}, .Detail = {}});
            return false;
        }
    }
    // The file is made here, not by SQLite, so that only its owner may read it; the log files
    // that SQLite adds take the same permissions.
    struct stat made
    {};
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool madeHere = fd >= 0 && ::fstat(fd, &made) == 0;
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        Fail(TErrorKind::HistoryNoFile,
             {.Number = 0, .Path = m_path, .Text = {}, .Detail = InOutError::FromErrno(errno).message()});
        return false;
    }
    if (OpenDatabase(file))
        return true;
    // A file this open made and left empty goes again: a failed open leaves nothing behind. One
    // that existed before, or that another trainer has written into since, stays.
    if (madeHere) {
        struct stat now
        {};
        if (::lstat(file.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == made.st_dev
            && now.st_ino == made.st_ino && now.st_size == 0)
            ::unlink(file.c_str());
    }
    return false;
}

bool THistory::OpenDatabase(const std::string &file)
{
    if (const int code = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        code != SQLITE_OK) {
        FailSqlite(code, "open");
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);

    const auto exec = [&](const char *sql, const char *step) {
        const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            FailSqlite(code, step);
        return code == SQLITE_OK;
    };
    const auto userVersion = [&](int &version) {
        Statement query(m_db, "PRAGMA user_version");
        int code = query.Prepared();
        if (code == SQLITE_OK)
            code = sqlite3_step(*query);
        if (code != SQLITE_ROW) {
            FailSqlite(code, "user_version");
            return false;
        }
        version = sqlite3_column_int(*query, 0);
        return true;
    };

    // The file is read before anything is written to it, the journal mode included: a damaged
    // file, a newer history and another program's database are found here and left byte for
    // byte as they are. The write-ahead log then lets two trainers read and write at once; the
    // busy timeout makes a second writer wait for the first.
    // One statement reads all three, so they come from one state of the file: another trainer
    // may be making the history at this very moment.
    std::int64_t objects = 0;
    std::int64_t ours = 0;
    int version = 0;
    {
        Statement query(m_db, "SELECT (SELECT count(*) FROM sqlite_schema), "
                              "(SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                              "AND name IN ('sessions', 'answers')), "
                              "(SELECT user_version FROM pragma_user_version)");
        int code = query.Prepared();
        if (code == SQLITE_OK)
            code = sqlite3_step(*query);
        if (code != SQLITE_ROW) {
            FailSqlite(code, "schema");
            return false;
        }
        objects = sqlite3_column_int64(*query, 0);
        ours = sqlite3_column_int64(*query, 1);
        version = sqlite3_column_int(*query, 2);
    }
    if (version > kSchemaVersion) {
        Fail(TErrorKind::HistoryNewer, {.Number = 0, .Path = m_path, .Text = {}, .Detail = {}});
        return false;
    }
    // An empty file becomes a history; a file that holds anything but a history stays as it is.
    if ((version == 0 && objects > 0) || (version > 0 && ours != 2)) {
        Fail(TErrorKind::HistoryForeign, {.Number = 0, .Path = m_path, .Text = {}, .Detail = {}});
        return false;
    }
    // Switching the journal mode does not wait through the busy timeout while another trainer
    // opens the same file: it is tried again until that time has passed.
    int journal = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    for (int waited = 0; (journal == SQLITE_BUSY || journal == SQLITE_LOCKED) && waited < m_busyTimeoutMs;
         waited += 10) {
        sqlite3_sleep(10);
        journal = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    if (journal != SQLITE_OK) {
        FailSqlite(journal, "journal_mode");
        return false;
    }
    if (!exec("PRAGMA foreign_keys=ON", "foreign_keys"))
        return false;
    while (version < kSchemaVersion) {
        // Another trainer may migrate at the same moment: the version is read again under the
        // write lock, and each step is applied once.
        if (!exec("BEGIN IMMEDIATE", "begin"))
            return false;
        int locked = 0;
        if (!userVersion(locked))
            return false;
        if (locked == version) {
            const std::string step = std::string(kMigrations[static_cast<std::size_t>(version)])
                                     + "PRAGMA user_version = " + std::to_string(version + 1) + ";";
            // A failure closes the connection, which rolls the step back after its error is read.
            if (!exec(step.c_str(), "migration"))
                return false;
        }
        if (!exec("COMMIT", "commit"))
            return false;
        if (!userVersion(version))
            return false;
    }
    if (version > kSchemaVersion) {
        Fail(TErrorKind::HistoryNewer, {.Number = 0, .Path = m_path, .Text = {}, .Detail = {}});
        return false;
    }
    return true;
}

void THistory::Record(const THistorySession &session)
{
    if (!Open())
        return;

    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        FailSqlite(code, "begin");
        return;
    }
    // SQLite's error is read first; closing the connection then rolls the transaction back.
    const auto fail = [&](int failed, std::string_view step) { FailSqlite(failed, step); };
    // The schedule kept is carried forward by this lesson when the history still matches it
    // (read under the write lock, so nothing else is written before the lesson) and the lesson
    // ends last, as it does unless the clock went back.
    const bool carry =
        m_schedule.Stamp && session.EndedAt >= m_schedule.LastEndedAt && ScheduleStamp() == m_schedule.Stamp;
    // A history that cannot even be read records nothing; its failure is kept as any other.
    if (m_db == nullptr)
        return;

    {
        Statement insert(m_db, "INSERT INTO sessions(lesson_path, lesson_sha256, started_at, ended_at, order_mode, "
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
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);

    Statement answer(m_db, "INSERT INTO answers(session_id, position, question_index, question_text, wrong_clicks, "
                           "answered_right, question_key, answer_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if ((code = answer.Prepared()) != SQLITE_OK)
        return fail(code, "answers");
    std::int64_t position = 0;
    for (const THistoryAnswer &shown : session.Answers) {
        sqlite3_reset(*answer);
        answer.Bind(1, id);
        answer.Bind(2, position++);
        answer.Bind(3, shown.QuestionIndex);
        answer.Bind(4, shown.QuestionText);
        answer.Bind(5, shown.WrongClicks);
        answer.Bind(6, shown.AnsweredRight ? 1 : 0);
        if (shown.QuestionKey.empty())
            sqlite3_bind_null(*answer, 7);
        else
            answer.Bind(7, shown.QuestionKey);
        if (shown.Answers <= 0)
            sqlite3_bind_null(*answer, 8);
        else
            answer.Bind(8, static_cast<std::int64_t>(shown.Answers));
        if ((code = sqlite3_step(*answer)) != SQLITE_DONE)
            return fail(code, "answers");
    }
    const std::int64_t lastAnswerRow = sqlite3_last_insert_rowid(m_db);

    if ((code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code, "commit");
    if (carry)
        CarrySchedule(session, id, lastAnswerRow);
}

bool THistory::OpenExisting()
{
    // A history that was never written has nothing to show; reading it makes no file.
    if (m_path.empty())
        m_path = DefaultPath();
    if (m_db == nullptr && !FileExists(m_path))
        return false;
    return Open();
}

std::vector<TSessionShare> THistory::Sessions(std::string_view lessonSha256)
{
    std::vector<TSessionShare> sessions;
    if (!OpenExisting())
        return sessions;
    Statement query(m_db, "SELECT ended_at, order_mode, repeat_round, aborted, first_try_count, clicked_count "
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
    if (code != SQLITE_DONE) {
        FailSqlite(code, "sessions");
        sessions.clear();
    }
    return sessions;
}

std::vector<TMissedQuestion> THistory::MostMissed(std::string_view lessonSha256, std::size_t limit)
{
    std::vector<TMissedQuestion> missed;
    if (!OpenExisting())
        return missed;
    Statement query(m_db, "SELECT a.question_index, MIN(a.question_text), COUNT(*) AS misses "
                          "FROM answers a JOIN sessions s ON s.id = a.session_id "
                          "WHERE s.lesson_sha256 = ?1 AND a.wrong_clicks > 0 "
                          "GROUP BY a.question_index ORDER BY misses DESC, a.question_index LIMIT ?2");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonSha256);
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
        FailSqlite(code, "most missed");
        missed.clear();
    }
    return missed;
}

std::vector<THistoryLesson> THistory::Lessons()
{
    std::vector<THistoryLesson> lessons;
    if (!OpenExisting())
        return lessons;
    // One pass over the sessions in the table's order, each path's texts copied once: a grouping
    // in SQL would sort every row by its path first.
    Statement query(m_db, "SELECT lesson_path, lesson_sha256, ended_at, aborted, clicked_count, first_try_count, "
                          "repeat_round, order_mode FROM sessions");
    int code = query.Prepared();
    TSchedulePlaces byPath;
    std::vector<std::string> lastLessonAt;
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            const std::string_view path = ColumnText(*query, 0);
            const std::string_view endedAt = ColumnText(*query, 2);
            auto found = byPath.find(path);
            if (found == byPath.end()) {
                found = byPath.emplace(std::string(path), lessons.size()).first;
                lessons.emplace_back().LessonPath = path;
                lastLessonAt.emplace_back();
            }
            THistoryLesson &lesson = lessons[found->second];
            if (lesson.LastTakenAt.empty() || endedAt >= lesson.LastTakenAt) {
                lesson.LastTakenAt = endedAt;
                lesson.LessonSha256 = ColumnText(*query, 1);
            }
            // A whole lesson from the settings that got a click: the last one gives the share.
            const std::string_view mode = ColumnText(*query, 7);
            const bool whole = sqlite3_column_int(*query, 3) == 0 && sqlite3_column_int64(*query, 4) > 0
                               && sqlite3_column_int(*query, 6) == 0 && mode != "Mistakes" && mode != "Hardest"
                               && mode != "Review" && mode != "Try";
            std::string &lastAt = lastLessonAt[found->second];
            if (whole && (lastAt.empty() || endedAt >= lastAt)) {
                lastAt = endedAt;
                lesson.LastFirstTry = sqlite3_column_int64(*query, 5);
                lesson.LastClicked = sqlite3_column_int64(*query, 4);
            }
        }
    }
    if (code != SQLITE_DONE) {
        FailSqlite(code, "sessions");
        lessons.clear();
    }
    std::stable_sort(lessons.begin(), lessons.end(), [](const THistoryLesson &a, const THistoryLesson &b) {
        if (a.LastTakenAt != b.LastTakenAt)
            return a.LastTakenAt > b.LastTakenAt;
        return a.LessonPath < b.LessonPath;
    });
    return lessons;
}

std::vector<std::string> THistory::LessonDigests(std::string_view lessonPath)
{
    std::vector<std::string> digests;
    if (!OpenExisting())
        return digests;
    Statement query(m_db, "SELECT DISTINCT lesson_sha256 FROM sessions WHERE lesson_path = ?1");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonPath);
        while ((code = sqlite3_step(*query)) == SQLITE_ROW)
            digests.push_back(query.Text(0));
    }
    if (code != SQLITE_DONE) {
        FailSqlite(code, "sessions");
        digests.clear();
    }
    return digests;
}

std::int64_t THistory::MoveLesson(std::string_view from, std::string_view to)
{
    if (!Open())
        return 0;
    // The triggers count the change in edits: the schedule is replayed with the new path.
    Statement update(m_db, "UPDATE sessions SET lesson_path = ?2 WHERE lesson_path = ?1");
    int code = update.Prepared();
    if (code == SQLITE_OK) {
        update.Bind(1, from);
        update.Bind(2, to);
        code = sqlite3_step(*update);
    }
    if (code != SQLITE_DONE) {
        FailSqlite(code, "move lesson");
        return 0;
    }
    return sqlite3_changes64(m_db);
}

const std::vector<TScheduledQuestion> &THistory::Schedule()
{
    RefreshSchedule();
    return m_schedule.Questions;
}

TScheduleSnapshot THistory::ScheduleSnapshot()
{
    RefreshSchedule();
    return m_schedule;
}

void THistory::RefreshSchedule()
{
    if (!OpenExisting()) {
        ForgetSchedule();
        return;
    }
    // The stamp and the answers are read in one read transaction: they describe the same moment.
    const bool reading = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::optional<TScheduleStamp> stamp = ScheduleStamp();
    bool replayedNow = false;
    if (!stamp || stamp != m_schedule.Stamp) {
        m_schedulePlaces.clear();
        // The schedule kept in the database by the last replay, when nothing it depends on
        // has changed since; otherwise every answer is replayed.
        if (std::optional<TScheduleSnapshot> stored = stamp ? StoredSchedule(*stamp) : std::nullopt) {
            stored->Rule = m_schedule.Rule;
            m_schedule = std::move(*stored);
        } else if (m_db != nullptr) {
            bool replayed = false;
            std::string lastEndedAt;
            std::vector<TScheduledQuestion> questions = ReplaySchedule(replayed, lastEndedAt, m_schedulePlaces);
            m_schedule = {replayed ? stamp : std::nullopt, std::move(questions), std::move(lastEndedAt),
                          m_schedule.Rule};
            replayedNow = replayed && stamp;
            ++m_replays;
        } else {
            ForgetSchedule();
        }
    }
    if (reading && m_db != nullptr)
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (replayedNow)
        StoreSchedule();
}

std::optional<TScheduleSnapshot> THistory::StoredSchedule(const TScheduleStamp &stamp)
{
    TScheduleSnapshot stored;
    {
        Statement query(m_db, "SELECT last_session, sessions, last_answer_row, answers_without_key, edits, "
                              "zone_name, zone_rules, last_ended_at, rule FROM schedule_stamp");
        int code = query.Prepared();
        if (code == SQLITE_OK)
            code = sqlite3_step(*query);
        if (code == SQLITE_DONE)
            return std::nullopt;
        if (code != SQLITE_ROW) {
            FailSqlite(code, "schedule");
            return std::nullopt;
        }
        TScheduleStamp kept;
        kept.LastSession = sqlite3_column_int64(*query, 0);
        kept.Sessions = sqlite3_column_int64(*query, 1);
        kept.LastAnswerRow = sqlite3_column_int64(*query, 2);
        kept.AnswersWithoutKey = sqlite3_column_int64(*query, 3);
        kept.Edits = sqlite3_column_int64(*query, 4);
        kept.Zone = {query.Text(5), query.Text(6)};
        // Made by another rule (or by a trainer that named none), it is replayed.
        if (query.Text(8) != RuleText(stamp.Rule))
            return std::nullopt;
        kept.Rule = stamp.Rule;
        if (kept != stamp)
            return std::nullopt;
        stored.Stamp = kept;
        stored.LastEndedAt = query.Text(7);
    }
    Statement query(m_db, "SELECT question_key, lesson_path, lesson_sha256, question_index, question_text, stability, "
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
        FailSqlite(code, "schedule");
        return std::nullopt;
    }
    return stored;
}

void THistory::StoreSchedule(const std::optional<TScheduleStamp> &before, const std::vector<std::size_t> &places)
{
    if (m_db == nullptr || !m_schedule.Stamp)
        return;
    // The kept schedule is only a shortcut: while another trainer writes it is not waited for
    // (that would hold the count or the lesson's end), and a history this trainer may not write
    // to keeps none. Either way the next count replays the answers.
    const auto leftOut = [](int code) {
        const int primary = code & 0xFF;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY
               || primary == SQLITE_PERM;
    };
    sqlite3_busy_timeout(m_db, 0);
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    if (code != SQLITE_OK) {
        if (!leftOut(code))
            FailSqlite(code, "schedule");
        return;
    }
    // Only the questions a lesson moved on are written when the database holds the schedule
    // they were moved on from.
    bool whole = !before;
    bool sameRule = false;
    if (!whole) {
        Statement query(m_db, "SELECT last_session, sessions, last_answer_row, answers_without_key, edits, "
                              "zone_name, zone_rules, rule FROM schedule_stamp");
        code = query.Prepared();
        if (code == SQLITE_OK)
            code = sqlite3_step(*query);
        TScheduleStamp kept;
        if (code == SQLITE_ROW) {
            kept.LastSession = sqlite3_column_int64(*query, 0);
            kept.Sessions = sqlite3_column_int64(*query, 1);
            kept.LastAnswerRow = sqlite3_column_int64(*query, 2);
            kept.AnswersWithoutKey = sqlite3_column_int64(*query, 3);
            kept.Edits = sqlite3_column_int64(*query, 4);
            kept.Zone = {query.Text(5), query.Text(6)};
            kept.Rule = before->Rule;
            sameRule = query.Text(7) == RuleText(before->Rule);
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
        whole = code != SQLITE_OK || kept != *before || !sameRule;
    }
    if (code == SQLITE_OK && whole)
        code = sqlite3_exec(m_db, "DELETE FROM schedule", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        Statement insert(m_db, "INSERT OR REPLACE INTO schedule(position, question_key, lesson_path, lesson_sha256, "
                               "question_index, question_text, stability, difficulty, interval_days, last_day, "
                               "due_day, misses, last_missed_at, answer_count) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        code = insert.Prepared();
        const std::size_t count = whole ? m_schedule.Questions.size() : places.size();
        for (std::size_t k = 0; code == SQLITE_OK && k < count; ++k) {
            const std::size_t place = whole ? k : places[k];
            const TScheduledQuestion &question = m_schedule.Questions[place];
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
        code = sqlite3_exec(m_db, "DELETE FROM schedule_stamp", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        const TScheduleStamp &stamp = *m_schedule.Stamp;
        Statement insert(m_db, "INSERT INTO schedule_stamp(last_session, sessions, last_answer_row, "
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
            insert.Bind(8, m_schedule.LastEndedAt);
            insert.Bind(9, RuleText(stamp.Rule));
            code = sqlite3_step(*insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
        }
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!leftOut(code))
            FailSqlite(code, "schedule");
    }
}

bool THistory::ScheduleCurrent()
{
    // No history is an empty schedule, at once.
    if (!OpenExisting())
        return true;
    const std::optional<TScheduleStamp> stamp = ScheduleStamp();
    return stamp && stamp == m_schedule.Stamp;
}

void THistory::AdoptSchedule(TScheduleSnapshot snapshot)
{
    // The same schedule (a count taken after this history carried its own forward) changes
    // nothing, and the places found in it stay.
    // One made by another rule (counted before the rule changed) would only be replayed.
    if (!snapshot.Stamp || snapshot.Stamp == m_schedule.Stamp || snapshot.Stamp->Rule != m_schedule.Rule)
        return;
    snapshot.Rule = m_schedule.Rule;
    m_schedule = std::move(snapshot);
    m_schedulePlaces.clear();
}

void THistory::KeepFailure(const HistoryError &failure)
{
    if (!m_failure && !m_failureReported)
        m_failure = failure;
}

std::optional<TScheduleStamp> THistory::ScheduleStamp()
{
    // Each a look-up in an index or a count of one: the answers without an identity have an index
    // of their own.
    Statement query(m_db, "SELECT (SELECT MAX(id) FROM sessions), (SELECT COUNT(*) FROM sessions), "
                          "(SELECT MAX(rowid) FROM answers), "
                          "(SELECT COUNT(*) FROM answers WHERE question_key IS NULL), (SELECT count FROM edits)");
    int code = query.Prepared();
    if (code == SQLITE_OK)
        code = sqlite3_step(*query);
    if (code != SQLITE_ROW) {
        FailSqlite(code, "schedule");
        return std::nullopt;
    }
    TScheduleStamp stamp;
    stamp.LastSession = sqlite3_column_int64(*query, 0);
    stamp.Sessions = sqlite3_column_int64(*query, 1);
    stamp.LastAnswerRow = sqlite3_column_int64(*query, 2);
    stamp.AnswersWithoutKey = sqlite3_column_int64(*query, 3);
    stamp.Edits = sqlite3_column_int64(*query, 4);
    stamp.Zone = m_clock.Zone();
    stamp.Rule = m_schedule.Rule;
    return stamp;
}

std::vector<TScheduledQuestion> THistory::ReplaySchedule(bool &replayed, std::string &lastEndedAt,
                                                         TSchedulePlaces &byKey)
{
    std::vector<TScheduledQuestion> questions;
    const TFsrs fsrs(m_schedule.Rule);
    Statement query(m_db, "SELECT a.question_key, s.id, s.ended_at, a.wrong_clicks, a.answered_right, "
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
                endedAt = ColumnText(*query, 2);
                path = ColumnText(*query, 7);
                digest = ColumnText(*query, 8);
                answer.Day = m_clock.LocalDay(ParseUtcTimestamp(endedAt));
                answer.EndedAt = endedAt;
                // In order of the ends: the last one read is the latest.
                lastEndedAt = endedAt;
                answer.LessonPath = path;
                answer.LessonSha256 = digest;
            }
            answer.Key = ColumnText(*query, 0);
            answer.WrongClicks = sqlite3_column_int(*query, 3);
            answer.AnsweredRight = sqlite3_column_int(*query, 4) != 0;
            if (!Scheduled(answer.Key, answer.WrongClicks, answer.AnsweredRight))
                continue;
            answer.QuestionIndex = sqlite3_column_int(*query, 5);
            answer.QuestionText = ColumnText(*query, 6);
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
        FailSqlite(code, "schedule");
        questions.clear();
        byKey.clear();
    }
    return questions;
}

void THistory::CarrySchedule(const THistorySession &session, std::int64_t id, std::int64_t lastAnswerRow)
{
    const TScheduleStamp before = *m_schedule.Stamp;
    std::vector<std::size_t> moved;
    // Where each question stands, found once for an adopted schedule and kept from then on.
    if (m_schedulePlaces.empty()) {
        m_schedulePlaces.reserve(m_schedule.Questions.size());
        for (std::size_t k = 0; k < m_schedule.Questions.size(); ++k)
            m_schedulePlaces.emplace(m_schedule.Questions[k].Key, k);
    }

    const TFsrs fsrs(m_schedule.Rule);
    TScheduledAnswer answer;
    answer.Day = m_clock.LocalDay(ParseUtcTimestamp(session.EndedAt));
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
        const auto [place, added] = m_schedulePlaces.try_emplace(shown.QuestionKey, m_schedule.Questions.size());
        if (added)
            m_schedule.Questions.emplace_back();
        TakeAnswer(fsrs, m_schedule.Questions[place->second], added, answer);
        moved.push_back(place->second);
    }

    TScheduleStamp &stamp = *m_schedule.Stamp;
    stamp.LastSession = id;
    ++stamp.Sessions;
    if (!session.Answers.empty())
        stamp.LastAnswerRow = lastAnswerRow;
    m_schedule.LastEndedAt = session.EndedAt;
    // The database keeps the schedule moved on too, so the next run need not replay it.
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    StoreSchedule(before, moved);
}

void THistory::FillQuestionKeys(std::string_view lessonSha256, const std::function<std::string(std::int32_t)> &keyOf)
{
    FillQuestionFacts(lessonSha256, [&keyOf](std::int32_t index) { return TQuestionFacts {keyOf(index), 0}; });
}

void THistory::FillQuestionFacts(std::string_view lessonSha256,
                                 const std::function<TQuestionFacts(std::int32_t)> &factsOf)
{
    if (!OpenExisting())
        return;
    // Most lessons have nothing to fill: that is found by reading, without a write lock. Each
    // half reads the index of the answers it looks for.
    std::vector<std::int32_t> indices;
    {
        Statement unknown(m_db, "SELECT a.question_index FROM answers a JOIN sessions s ON s.id = a.session_id "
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
            return FailSqlite(code, "question keys");
    }
    if (indices.empty())
        return;
    std::vector<TQuestionFacts> facts;
    facts.reserve(indices.size());
    for (const std::int32_t index : indices)
        facts.push_back(factsOf(index));
    int code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return FailSqlite(code, "begin");
    {
        Statement key(m_db, "UPDATE answers SET question_key = ?1 WHERE question_key IS NULL AND question_index = ?2 "
                            "AND session_id IN (SELECT id FROM sessions WHERE lesson_sha256 = ?3)");
        Statement count(m_db, "UPDATE answers SET answer_count = ?1 WHERE answer_count IS NULL AND question_index = ?2 "
                              "AND session_id IN (SELECT id FROM sessions WHERE lesson_sha256 = ?3)");
        code = key.Prepared();
        if (code == SQLITE_OK)
            code = count.Prepared();
        const auto update = [&](Statement &statement, auto bindValue, std::int32_t index) {
            sqlite3_reset(*statement);
            bindValue(statement);
            statement.Bind(2, static_cast<std::int64_t>(index));
            statement.Bind(3, lessonSha256);
            const int stepped = sqlite3_step(*statement);
            return stepped == SQLITE_DONE ? SQLITE_OK : stepped;
        };
        for (std::size_t k = 0; code == SQLITE_OK && k < indices.size(); ++k) {
            code = update(
                key, [&](Statement &statement) { statement.Bind(1, facts[k].Key); }, indices[k]);
            // A count the caller does not know (0) leaves the answers' as it is.
            if (code == SQLITE_OK && facts[k].Answers > 0) {
                code = update(
                    count,
                    [&](Statement &statement) { statement.Bind(1, static_cast<std::int64_t>(facts[k].Answers)); },
                    indices[k]);
            }
        }
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        FailSqlite(code, "question keys");
    }
}

std::vector<std::pair<std::string, std::string>> THistory::LessonsWithoutKeys()
{
    std::vector<std::pair<std::string, std::string>> lessons;
    if (!OpenExisting())
        return lessons;
    // Each half reads the index of the answers it looks for.
    Statement query(m_db, "SELECT s.lesson_path, s.lesson_sha256 FROM answers a JOIN sessions s "
                          "ON s.id = a.session_id WHERE a.question_key IS NULL "
                          "UNION SELECT s.lesson_path, s.lesson_sha256 FROM answers a JOIN sessions s "
                          "ON s.id = a.session_id WHERE a.answer_count IS NULL ORDER BY 1, 2");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(*query)) == SQLITE_ROW)
            lessons.emplace_back(query.Text(0), query.Text(1));
    }
    if (code != SQLITE_DONE) {
        FailSqlite(code, "question keys");
        lessons.clear();
    }
    return lessons;
}

void THistory::ForgetSchedule() noexcept
{
    m_schedule.Stamp.reset();
    m_schedule.Questions.clear();
    m_schedule.LastEndedAt.clear();
    m_schedulePlaces.clear();
}

void THistory::SetScheduleRule(const TScheduleRule &rule)
{
    // The kept schedule keeps its stamp, which names the rule it was made by: the next use
    // replays it.
    m_schedule.Rule = rule;
}

void THistory::RecordFit(const TFittedParameters &fit)
{
    if (!Open())
        return;
    Statement insert(m_db, "INSERT INTO fitted_parameters(weights, guess_term, reviews, fitted_at, log_loss, held_out, "
                           "held_out_default_log_loss, held_out_default_rmse, held_out_log_loss, held_out_rmse) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    int code = insert.Prepared();
    if (code == SQLITE_OK) {
        std::string weights;
        // Written and read in the C form whatever the locale (no decimal comma), to the last digit.
        for (const double w : fit.Parameters.Weights) {
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, w);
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
        FailSqlite(code, "fitted parameters");
}

std::optional<TFittedParameters> THistory::LatestFit()
{
    if (!OpenExisting())
        return std::nullopt;
    Statement query(m_db, "SELECT weights, guess_term, reviews, fitted_at, log_loss, held_out, "
                          "held_out_default_log_loss, held_out_default_rmse, held_out_log_loss, held_out_rmse "
                          "FROM fitted_parameters ORDER BY id DESC LIMIT 1");
    int code = query.Prepared();
    if (code == SQLITE_OK && (code = sqlite3_step(*query)) == SQLITE_ROW) {
        TFittedParameters fit;
        const std::string weights = query.Text(0);
        const char *at = weights.data();
        const char *const end = at + weights.size();
        for (double &w : fit.Parameters.Weights) {
            while (at < end && *at == ' ')
                ++at;
            const auto read = std::from_chars(at, end, w);
            // A row another program wrote wrong is no fit: the defaults stay.
            if (read.ec != std::errc() || !std::isfinite(w))
                return std::nullopt;
            at = read.ptr;
        }
        fit.Parameters.FittedWithGuess = sqlite3_column_int(*query, 1) != 0;
        fit.Reviews = static_cast<std::size_t>(std::max<std::int64_t>(0, sqlite3_column_int64(*query, 2)));
        fit.FittedAt = ParseUtcTimestamp(ColumnText(*query, 3));
        fit.LogLoss = sqlite3_column_double(*query, 4);
        fit.HeldOut.Predictions = static_cast<std::size_t>(std::max<std::int64_t>(0, sqlite3_column_int64(*query, 5)));
        fit.HeldOut.DefaultLogLoss = sqlite3_column_double(*query, 6);
        fit.HeldOut.DefaultRmseBins = sqlite3_column_double(*query, 7);
        fit.HeldOut.LogLoss = sqlite3_column_double(*query, 8);
        fit.HeldOut.RmseBins = sqlite3_column_double(*query, 9);
        return fit;
    }
    if (code != SQLITE_DONE)
        FailSqlite(code, "fitted parameters");
    return std::nullopt;
}

std::vector<TQuestionReviews> THistory::ReviewLog()
{
    std::vector<TQuestionReviews> log;
    if (!OpenExisting())
        return log;
    // The answers in the order the schedule replays them, by the same rules.
    Statement query(m_db, "SELECT a.question_key, s.ended_at, a.wrong_clicks, a.answered_right, a.answer_count "
                          "FROM answers a JOIN sessions s ON s.id = a.session_id "
                          "WHERE a.question_key IS NOT NULL ORDER BY s.ended_at, s.id, a.position");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        TSchedulePlaces byKey;
        std::string endedAt;
        std::int64_t day = 0;
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            const std::string_view key = ColumnText(*query, 0);
            const std::int32_t wrongClicks = sqlite3_column_int(*query, 2);
            if (!Scheduled(key, wrongClicks, sqlite3_column_int(*query, 3) != 0))
                continue;
            if (const std::string_view ended = ColumnText(*query, 1); ended != endedAt) {
                endedAt = ended;
                day = m_clock.LocalDay(ParseUtcTimestamp(endedAt));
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
    if (code != SQLITE_DONE) {
        FailSqlite(code, "review log");
        log.clear();
    }
    return log;
}

void THistory::ReportFailure()
{
    if (!m_failure || m_failureReported)
        return;
    m_failureReported = true;
    const HistoryError failure = *m_failure;
    m_failure.reset();
    throw failure;
}

std::string THistory::StartAfresh()
{
    return StartAfresh(m_clock.Now());
}

std::string THistory::StartAfresh(std::int64_t now)
{
    Close();
    char stamp[32];
    const auto instant = static_cast<std::time_t>(now);
    std::tm utc {};
    ::gmtime_r(&instant, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // A file moved aside before under the same name (the same second) stays as it is: the new
    // one takes the first free name of "-2", "-3", ..., free with its log files' names too.
    const std::string base = m_path + ".damaged-" + stamp;
    std::string aside;
    for (int number = 1;; ++number) {
        aside = number == 1 ? base : base + "-" + std::to_string(number);
        if (NameTaken(aside) || NameTaken(aside + "-wal") || NameTaken(aside + "-shm"))
            continue;
        const int error = RenameWithoutReplacing(m_path, aside);
        if (error == 0 || error == ENOENT)
            break;
        if (error == EEXIST)
            continue;
        throw HistoryError(
            TErrorKind::HistoryNotMoved,
            {.Number = 0, .Path = m_path, .Text = aside, .Detail = InOutError::FromErrno(error).message()});
    }
    // The log files belong to the damaged database and go with it.
    for (const char *suffix : {"-wal", "-shm"})
        RenameWithoutReplacing(m_path + suffix, aside + suffix);

    m_damaged = false;
    m_failure.reset();
    if (!Open()) {
        std::optional<HistoryError> failure = std::exchange(m_failure, std::nullopt);
        if (failure)
            throw *failure;
        throw HistoryError(TErrorKind::HistoryNotRestarted, {.Number = 0, .Path = m_path, .Text = {}, .Detail = {}});
    }
    return aside;
}

namespace {

std::string HexDigest(sha256_ctx &context)
{
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest {};
    sha256_digest(&context, digest.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0F];
    }
    return hex;
}

} // namespace

std::string Sha256Hex(std::string_view bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    return HexDigest(context);
}

TDigestingSource::TDigestingSource(TByteSource &source)
    : m_source(source)
    , m_context(std::make_unique<sha256_ctx>())
{
    sha256_init(m_context.get());
}

TDigestingSource::~TDigestingSource() = default;

std::string_view TDigestingSource::Next()
{
    const std::string_view bytes = m_source.Next();
    sha256_update(m_context.get(), bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    return bytes;
}

void TDigestingSource::Rewind()
{
    m_source.Rewind();
    sha256_init(m_context.get());
}

void TDigestingSource::Finish()
{
    // The digest is of the whole file: what follows a lesson's end mark counts too.
    while (!Next().empty()) {}
    m_source.Finish();
}

std::string TDigestingSource::HexDigest() const
{
    sha256_ctx context = *m_context;
    return quenlark::HexDigest(context);
}

std::string UtcTimestamp(std::int64_t secondsSinceEpoch)
{
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc {};
    ::gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::int64_t ParseUtcTimestamp(std::string_view timestamp) noexcept
{
    std::tm utc {};
    const std::string text(timestamp);
    const char *end = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    if (end == nullptr || *end != '\0')
        return 0;
    return static_cast<std::int64_t>(::timegm(&utc));
}

std::string DayText(std::int64_t day)
{
    // Noon UTC of that day has the same calendar date in UTC.
    const std::string stamp = UtcTimestamp(day * 86400 + 43200);
    return stamp.substr(0, 10);
}

namespace {

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

/// The text with its outer white space dropped and each inner run of it made one space.
void AppendNormalised(std::string &out, std::string_view text)
{
    bool space = false;
    bool any = false;
    for (const char c : text) {
        if (IsSpace(c)) {
            space = any;
            continue;
        }
        if (space)
            out += ' ';
        out += c;
        space = false;
        any = true;
    }
}

} // namespace

std::string QuestionKey(std::string_view question, const std::array<std::string_view, 5> &answers)
{
    // The texts are parted by a line end, which no text holds.
    std::string text;
    AppendNormalised(text, question);
    for (const std::string_view answer : answers) {
        text += '\n';
        AppendNormalised(text, answer);
    }
    return Sha256Hex(text);
}

} // namespace quenlark
