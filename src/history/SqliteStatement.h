// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark {

/// A prepared statement of SQLite, finalised when it goes out of scope.
class TSqliteStatement final
{
public:
    TSqliteStatement(sqlite3 *db, const char *sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement &) = delete;
    TSqliteStatement &operator=(const TSqliteStatement &) = delete;

    /// SQLITE_OK once prepared, else the code that preparing gave.
    int Prepared() const noexcept { return m_code; }
    sqlite3_stmt *operator*() const noexcept { return m_statement; }

    void Bind(int column, std::string_view text);
    void Bind(int column, std::int64_t value);

    /// The text of a column of the row the statement is on, copied, and as it stands until the
    /// next step.
    std::string Text(int column) const;
    std::string_view View(int column) const noexcept;

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code;
};

} // namespace quenlark
