#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "server/SqliteStatement.h"

// One SQLite connection in WAL mode. Every statement is prepared with bound
// parameters (SqliteStatement) and kept compiled for the next use of the
// same text; exec() is only for fixed texts written in this code.
class SqliteDatabase {
public:
    // Opens or creates the file (mode 0600); throws std::runtime_error.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // A fixed statement without parameters.
    void exec(const char* sql);
    SqliteStatement prepare(const char* sql);
    SqliteStatement prepare(const std::string& sql) { return prepare(sql.c_str()); }
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }
    int changes() const { return sqlite3_changes(db_.get()); }

    // From now on the log is copied into the database file by a thread of
    // its own, with its own connection, once a commit leaves `pages` pages
    // in it, rather than by the commit that crossed the mark: that copy
    // and its two flushes to disk take milliseconds.
    void checkpointInBackground(int pages);

    // Runs `work` inside one write transaction: committed when it returns,
    // rolled back when it throws.
    template <typename Work>
    auto transaction(Work&& work) -> decltype(work()) {
        beforeWrite();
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
    friend class SqliteStatement;
    class Checkpointer;
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };

    // Keeps the log from growing without end under steady commits (see
    // Checkpointer::beforeWrite).
    void beforeWrite();
    // A statement whose user is done with it, reset, for the next prepare().
    void giveBack(sqlite3_stmt* statement) noexcept;

    std::string path_;
    std::unique_ptr<sqlite3, Closer> db_;
    std::mutex idleMutex_;
    // Compiled statements not in use, by their text; finalised with the
    // database, before its connection closes.
    std::unordered_multimap<std::string, sqlite3_stmt*> idle_;
    std::unique_ptr<Checkpointer> checkpointer_;
};
