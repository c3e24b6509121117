#pragma once

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "server/SqliteStatement.h"

// One SQLite connection. Every statement is prepared with bound parameters
// (SqliteStatement); exec() is only for fixed texts written in this code.
class SqliteDatabase {
public:
    // Opens or creates the file (mode 0600); throws std::runtime_error.
    explicit SqliteDatabase(const std::string& path);

    // A fixed statement without parameters.
    void exec(const char* sql);
    SqliteStatement prepare(const char* sql);
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }
    int changes() const { return sqlite3_changes(db_.get()); }

    // Runs `work` inside one write transaction: committed when it returns,
    // rolled back when it throws.
    template <typename Work>
    auto transaction(Work&& work) -> decltype(work()) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                exec("COMMIT");
            } else {
                auto result = work();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};
