// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a history database as any other SQLite program would, through a connection of its own.

#include <QByteArray>
#include <QList>

#include <sqlite3.h>

namespace quenlark::test {

/// The rows that sql gives on the database at path, each row's columns joined by "|";
/// one row "error: <message>" when the query fails.
inline QList<QByteArray> Query(const QByteArray &path, const char *sql)
{
    QList<QByteArray> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        rows.append("error: " + QByteArray(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return rows;
    }
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        QByteArray row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (column > 0)
                row += '|';
            row += reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        }
        rows.append(row);
    }
    if (code != SQLITE_DONE)
        rows = {"error: " + QByteArray(sqlite3_errmsg(db))};
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

/// Runs sql on the database at path through a connection of its own, as another program would;
/// empty when it worked, else SQLite's message.
inline QByteArray Change(const QByteArray &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QByteArray message;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        message = "error: " + QByteArray(sqlite3_errmsg(db));
    } else {
        // A trainer's count may still be writing its schedule: waited for, as a trainer waits.
        sqlite3_busy_timeout(db, 5000);
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
            message = "error: " + QByteArray(error != nullptr ? error : "?");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return message;
}

} // namespace quenlark::test
