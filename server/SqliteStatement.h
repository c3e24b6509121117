#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

// A prepared statement with bound parameters (indices from 1). Errors throw
// std::runtime_error; the statement is finalised with the object.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);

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
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    void check(int rc) const;

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};
