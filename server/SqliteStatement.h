#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

class SqliteDatabase;

// A prepared statement with bound parameters (indices from 1). Errors throw
// std::runtime_error. Statements come from SqliteDatabase::prepare(), which
// keeps them compiled: when the object goes, the statement is reset, its
// bindings cleared and handed back for the next prepare() of the same text.
class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& bind(int index, const std::string& value);
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& bindNull(int index);

    // True while there is a row to read; false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    friend class SqliteDatabase;
    // `owner` takes the statement back; null finalises it.
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement, SqliteDatabase* owner);
    void check(int rc) const;
    void release() noexcept;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    SqliteDatabase* owner_ = nullptr;
};
