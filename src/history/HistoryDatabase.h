// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Errors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

struct sqlite3;

namespace quenlark {

/// Told the text of each SQL statement of a connection as it starts (a test's way to act at a step).
using TStatementWatch = std::function<void(std::string_view sql)>;

/// A history database that cannot be used: it cannot be created, stays locked, is read-only
/// or damaged. Its kind says which.
class HistoryError final : public Error
{
public:
    using Error::Error;
};

/// The connection to the history's SQLite database, brought to this schema when it opens, and
/// the failures met through it.
///
/// The database is opened at its first use, not before, and made when it is missing (mode 0600).
/// A failure closes the connection; the first failure of the run is kept for ReportFailure, and
/// later ones are not reported again. A damaged file is left as it is and nothing is written into
/// it until StartAfresh moves it aside.
class THistoryDatabase final
{
public:
    /// The database at path; with no path, at DefaultPath(), formed at the first use.
    THistoryDatabase(std::string path, int busyTimeoutMs);
    ~THistoryDatabase();
    THistoryDatabase(const THistoryDatabase &) = delete;
    THistoryDatabase &operator=(const THistoryDatabase &) = delete;

    /// $XDG_DATA_HOME/quenlark/history.sqlite when XDG_DATA_HOME is an absolute path,
    /// otherwise <home>/.local/share/quenlark/history.sqlite, the home folder as HomeFolder()
    /// finds it (a relative HOME counts for none); empty when there is no home folder.
    static std::string DefaultPath();

    /// The database file's path (empty until the first use when none was given).
    const std::string &Path() const noexcept { return m_path; }
    /// How long a write waits for another trainer's write to end before it gives up.
    int BusyTimeoutMs() const noexcept { return m_busyTimeoutMs; }

    /// From now on, once stop is asked for, the statement under way ends within a few
    /// thousand of SQLite's steps (SQLITE_INTERRUPT, its transaction rolled back with the
    /// connection closed), no failure is kept for it, and the database is not opened again.
    /// @return the stop watched before, for the caller to put back.
    std::stop_token StopWhen(std::stop_token stop);
    /// Whether the stop watched was asked for: a write then commits nothing.
    bool Stopped() const noexcept { return m_stop.stop_requested(); }
    /// Tells watch each statement as it starts, from the next opening on.
    void WatchStatements(TStatementWatch watch) { m_watch = std::move(watch); }

    /// Opens the database, made when missing; false on a failure, which is kept, and false once
    /// a stop was asked for.
    bool Open();
    /// Opens an existing database for reading; false (and no file made) when there is none.
    bool OpenExisting();
    /// The open connection; null while closed (a failure closes it).
    sqlite3 *Handle() const noexcept { return m_db; }
    void Close() noexcept;

    /// Closes the connection and keeps the failure, unless one is kept or was reported already.
    void Fail(TErrorKind kind, TErrorData data);
    /// The same for SQLite's code of a failure at the step named (for a failure of no known kind).
    void FailSqlite(int code, std::string_view step);

    /// Throws the first failure of the run if it has not been reported yet.
    /// @throws HistoryError
    void ReportFailure();
    /// The failure of the run not yet reported, if any.
    const std::optional<HistoryError> &PendingFailure() const noexcept { return m_failure; }
    /// Keeps a failure met through another connection to the same database as this one's own,
    /// unless one is kept or was reported already.
    void KeepFailure(const HistoryError &failure);

    /// Whether the database file was found damaged; nothing is written until StartAfresh.
    bool Damaged() const noexcept { return m_damaged; }
    /// Moves the damaged database file (and its write-ahead log) aside under a name with the time
    /// now (seconds since the epoch), and starts a new database at Path(). A name taken already
    /// is never replaced: a number is added to the new one.
    /// @return the path the damaged file now has.
    /// @throws HistoryError when the file cannot be moved or the new one not made.
    std::string StartAfresh(std::int64_t now);

private:
    /// Opens the database at file, the folder's links resolved, and brings it to this schema.
    bool OpenDatabase(const std::string &file);
    /// Makes SQLite look at m_stop while it works (its progress handler).
    void WatchStop() noexcept;

    std::string m_path;
    int m_busyTimeoutMs;
    sqlite3 *m_db = nullptr;
    bool m_damaged = false;
    /// The first failure of the run, and whether it was thrown already.
    std::optional<HistoryError> m_failure;
    bool m_failureReported = false;
    std::stop_token m_stop;
    TStatementWatch m_watch;
};

} // namespace quenlark
