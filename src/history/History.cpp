// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/History.h"

#include "runtime/TextFile.h"

#include <nettle/sha2.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// The schema, one step per version: step k turns a database of user_version k into one of
/// version k + 1. A later change of the schema is a new step at the end, never an edit of an
/// old one.
constexpr std::array<const char *, 1> kMigrations {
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

/// Makes the folder at path and its missing parents; the errno of the first failure, or 0.
int MakeFolders(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error)
        return 0;
    return error == std::errc::file_exists ? ENOTDIR : error.value();
}

std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

} // namespace

THistory::THistory(std::string path, int busyTimeoutMs)
    : m_path(std::move(path))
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
    std::string folder;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        folder = data;
    else if (const std::string home = HomeFolder(); !home.empty())
        folder = home + "/.local/share";
    else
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
    const std::string detail = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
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

    const std::string folder = std::filesystem::path(m_path).parent_path().string();
    if (const int error = folder.empty() ? 0 : MakeFolders(folder); error != 0) {
        Fail(TErrorKind::HistoryNoFolder,
             {.Number = 0, .Path = folder, .Text = {}, .Detail = InOutError::FromErrno(error).message()});
        return false;
    }
    // The file is made here, not by SQLite, so that only its owner may read it; the log files
    // that SQLite adds take the same permissions.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        Fail(TErrorKind::HistoryNoFile,
             {.Number = 0, .Path = m_path, .Text = {}, .Detail = InOutError::FromErrno(errno).message()});
        return false;
    }

    if (const int code = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr); code != SQLITE_OK) {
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

    // The file is read before anything is written to it: a damaged file is found here and
    // left as it is. The write-ahead log then lets two trainers read and write at once; the
    // busy timeout makes a second writer wait for the first.
    if (!exec("SELECT count(*) FROM sqlite_schema", "schema") || !exec("PRAGMA journal_mode=WAL", "journal_mode")
        || !exec("PRAGMA foreign_keys=ON", "foreign_keys"))
        return false;

    int version = 0;
    if (!userVersion(version))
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
            if (!exec(step.c_str(), "migration")) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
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
    const auto fail = [&](int failed, std::string_view step) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        FailSqlite(failed, step);
    };

    {
        Statement insert(m_db, "INSERT INTO sessions(lesson_path, lesson_sha256, started_at, ended_at, order_mode, "
                               "repeat_round, right_count, wrong_count, attempt_count, aborted) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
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
        if ((code = sqlite3_step(*insert)) != SQLITE_DONE)
            return fail(code, "sessions");
    }
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);

    Statement answer(m_db, "INSERT INTO answers(session_id, position, question_index, question_text, wrong_clicks, "
                           "answered_right) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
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
        if ((code = sqlite3_step(*answer)) != SQLITE_DONE)
            return fail(code, "answers");
    }

    if ((code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code, "commit");
}

std::vector<TProgressPoint> THistory::Progress(std::string_view lessonSha256)
{
    std::vector<TProgressPoint> points;
    // A history that was never written has nothing to show; reading it makes no file.
    if (m_path.empty())
        m_path = DefaultPath();
    if (m_db == nullptr && !FileExists(m_path))
        return points;
    if (!Open())
        return points;
    Statement query(m_db, "SELECT s.ended_at, "
                          "SUM(a.wrong_clicks = 0 AND a.answered_right), SUM(a.wrong_clicks > 0 OR a.answered_right) "
                          "FROM sessions s JOIN answers a ON a.session_id = s.id WHERE s.lesson_sha256 = ?1 "
                          "GROUP BY s.id HAVING SUM(a.wrong_clicks > 0 OR a.answered_right) > 0 "
                          "ORDER BY s.ended_at, s.id");
    int code = query.Prepared();
    if (code == SQLITE_OK) {
        query.Bind(1, lessonSha256);
        while ((code = sqlite3_step(*query)) == SQLITE_ROW) {
            const double firstTry = sqlite3_column_double(*query, 1);
            const double clicked = sqlite3_column_double(*query, 2);
            points.push_back({query.Text(0), firstTry / clicked});
        }
    }
    if (code != SQLITE_DONE) {
        FailSqlite(code, "progress");
        points.clear();
    }
    return points;
}

std::vector<TMissedQuestion> THistory::MostMissed(std::string_view lessonSha256, std::size_t limit)
{
    std::vector<TMissedQuestion> missed;
    if (m_path.empty())
        m_path = DefaultPath();
    if (m_db == nullptr && !FileExists(m_path))
        return missed;
    if (!Open())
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
    Close();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string aside = m_path + ".damaged-" + stamp;
    if (::rename(m_path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
        throw HistoryError(
            TErrorKind::HistoryNotMoved,
            {.Number = 0, .Path = m_path, .Text = aside, .Detail = InOutError::FromErrno(errno).message()});
    }
    // The log files belong to the damaged database and go with it.
    for (const char *suffix : {"-wal", "-shm"})
        ::rename((m_path + suffix).c_str(), (aside + suffix).c_str());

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

} // namespace quenlark
