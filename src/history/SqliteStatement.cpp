// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SqliteStatement.h"

namespace quenlark {

// Owns one SQLite statement from preparing to finalizing. The constructor keeps the result code
// instead of throwing, Bind fills the parameters, and Text copies what View reads from the current
// row.
TSqliteStatement::TSqliteStatement(sqlite3 *db, const char *sql)
{
    m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void TSqliteStatement::Bind(int column, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so text need not outlive it.
    sqlite3_bind_text(m_statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void TSqliteStatement::Bind(int column, std::int64_t value)
{
    sqlite3_bind_int64(m_statement, column, value);
}

std::string TSqliteStatement::Text(int column) const
{
    return std::string(View(column));
}

std::string_view TSqliteStatement::View(int column) const noexcept
{
    // Must come before sqlite3_column_bytes: it may convert the value, and the size has to be that
    // of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text == nullptr
               ? std::string_view()
               : std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

} // namespace quenlark
