// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryDatabase.h"

#include "history/HistorySchema.h"
#include "history/SqliteStatement.h"
#include "runtime/Calendar.h"
#include "runtime/TextFile.h"
#include "runtime/UserFolders.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenlark {

namespace {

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

} // namespace

THistoryDatabase::THistoryDatabase(std::string path, int busyTimeoutMs)
    : m_path(std::move(path))
    , m_busyTimeoutMs(busyTimeoutMs)
{}

THistoryDatabase::~THistoryDatabase()
{
    Close();
}

std::string THistoryDatabase::DefaultPath()
{
    const std::string folder = UserFolder("XDG_DATA_HOME", ".local/share");
    if (folder.empty())
        return {};
    return folder + "/quenlark/history.sqlite";
}

void THistoryDatabase::Close() noexcept
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

std::stop_token THistoryDatabase::StopWhen(std::stop_token stop)
{
    std::stop_token before = std::exchange(m_stop, std::move(stop));
    WatchStop();
    return before;
}

void THistoryDatabase::WatchStop() noexcept
{
    if (m_db == nullptr)
        return;
    // Every few thousand steps of a statement: a sort or a join over a million answers takes many
    // millions, one step a few nanoseconds.
    constexpr int kStepsBetweenLooks = 10000;
    if (!m_stop.stop_possible()) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        m_db, kStepsBetweenLooks,
        [](void *stop) { return static_cast<const std::stop_token *>(stop)->stop_requested() ? 1 : 0; }, &m_stop);
}

void THistoryDatabase::Fail(TErrorKind kind, TErrorData data)
{
    Close();
    if (!m_failure && !m_failureReported)
        m_failure.emplace(kind, std::move(data));
}

void THistoryDatabase::FailSqlite(int code, std::string_view step)
{
    // Whoever asked for the stop has gone: the statement ended on purpose, which is no failure.
    // Closing rolls back the transaction it was in.
    if (m_stop.stop_requested()) {
        Close();
        return;
    }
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

bool THistoryDatabase::Open()
{
    if (m_db != nullptr)
        return true;
    // Asked to stop: nothing more is opened (a failure closed the connection, or it never opened).
    if (m_damaged || m_stop.stop_requested())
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

bool THistoryDatabase::OpenDatabase(const std::string &file)
{
    if (const int code = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        code != SQLITE_OK) {
        FailSqlite(code, "open");
        return false;
    }
    // The stop is looked at from the opening's first query on: reading the schema of a large
    // history, or switching its journal mode while another trainer writes, may take a while.
    WatchStop();
    if (m_watch) {
        sqlite3_trace_v2(
            m_db, SQLITE_TRACE_STMT,
            [](unsigned, void *watch, void *, void *text) {
                // A trigger's statements come as comments ("-- TRIGGER ..."): they are part of the
                // statement told already.
                const std::string_view sql = text != nullptr ? static_cast<const char *>(text) : "";
                if (!sql.starts_with("--"))
                    (*static_cast<const TStatementWatch *>(watch))(sql);
                return 0;
            },
            &m_watch);
    }
    const std::span<const char *const> migrations = HistoryMigrations();
    const int schemaVersion = static_cast<int>(migrations.size());
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);

    // Once a stop is asked for, each step of the opening ends it before it begins (one that was
    // under way is interrupted by SQLite): a migration begun is rolled back by the closing.
    const auto exec = [&](const char *sql, const char *step) {
        if (Stopped()) {
            Close();
            return false;
        }
        const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            FailSqlite(code, step);
        return code == SQLITE_OK;
    };
    const auto userVersion = [&](int &version) {
        TSqliteStatement query(m_db, "PRAGMA user_version");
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
        TSqliteStatement query(m_db, "SELECT (SELECT count(*) FROM sqlite_schema), "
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
    if (Stopped()) {
        Close();
        return false;
    }
    if (version > schemaVersion) {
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
    for (int waited = 0;
         (journal == SQLITE_BUSY || journal == SQLITE_LOCKED) && waited < m_busyTimeoutMs && !m_stop.stop_requested();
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
    while (version < schemaVersion) {
        // Another trainer may migrate at the same moment: the version is read again under the
        // write lock, and each step is applied once.
        if (!exec("BEGIN IMMEDIATE", "begin"))
            return false;
        int locked = 0;
        if (!userVersion(locked))
            return false;
        if (locked == version) {
            const std::string step = std::string(migrations[static_cast<std::size_t>(version)])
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
    if (version > schemaVersion) {
        Fail(TErrorKind::HistoryNewer, {.Number = 0, .Path = m_path, .Text = {}, .Detail = {}});
        return false;
    }
    return true;
}

bool THistoryDatabase::OpenExisting()
{
    // A history that was never written has nothing to show; reading it makes no file.
    if (m_path.empty())
        m_path = DefaultPath();
    if (m_db == nullptr && !FileExists(m_path))
        return false;
    return Open();
}

void THistoryDatabase::ReportFailure()
{
    if (!m_failure || m_failureReported)
        return;
    m_failureReported = true;
    const HistoryError failure = *m_failure;
    m_failure.reset();
    throw failure;
}

void THistoryDatabase::KeepFailure(const HistoryError &failure)
{
    if (!m_failure && !m_failureReported)
        m_failure = failure;
}

std::string THistoryDatabase::StartAfresh(std::int64_t now)
{
    Close();
    // A file moved aside before under the same name (the same second) stays as it is: the new
    // one takes the first free name of "-2", "-3", ..., free with its log files' names too.
    const std::string base = m_path + ".damaged-" + UtcBasicTimestamp(now);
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

} // namespace quenlark
